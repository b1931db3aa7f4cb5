#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>
#include <optional>

namespace ludora {

class PortalSetting;

// Whether the desktop wants animations: its "enable animations" setting
// (org.gnome.desktop.interface enable-animations) read through the settings
// portal at once, without waiting, and followed as it changes. Unknown until
// the portal answers, and for good without one.
class DesktopAnimations final : public QObject {
    Q_OBJECT
public:
    explicit DesktopAnimations(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // The program's reading, over the session bus.
    static DesktopAnimations& shared();

    std::optional<bool> enabled() const { return m_enabled; }
    // Asks the portal again (a portal that started late).
    void read();

    // A portal value, inside any number of variants; none when it is not a
    // Bool.
    static std::optional<bool> fromVariant(QVariant value);

Q_SIGNALS:
    void changed();
    // A read ended; `answered` is false without a portal or an answer in time.
    void readFinished(bool answered);

private:
    PortalSetting* m_setting;
    std::optional<bool> m_enabled;
};

} // namespace ludora
