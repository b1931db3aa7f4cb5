#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>
#include <optional>

namespace ludora {

class PortalSetting;

// The desktop's colour scheme from the XDG desktop portal. Nothing here waits
// for the portal: the answer to read(), and every later change the desktop
// announces, arrive as schemeChanged().
class ColorSchemePortal final : public QObject {
    Q_OBJECT
public:
    explicit ColorSchemePortal(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // Asks the portal for the scheme, unless a question is already out.
    void read();
    bool isReading() const;

    // A portal value, inside any number of variants: 1 prefers dark, 2 light,
    // 0 has no preference (light); none when it is not a number.
    static std::optional<bool> schemeFromVariant(QVariant value);

Q_SIGNALS:
    void schemeChanged(bool dark);
    // A read ended; `answered` is false without a portal or an answer in time.
    void readFinished(bool answered);

private:
    PortalSetting* m_setting;
};

} // namespace ludora
