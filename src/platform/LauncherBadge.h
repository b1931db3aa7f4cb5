#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace ludora {

// The unread count on the application's launcher icon, spoken as the
// com.canonical.Unity.LauncherEntry protocol that docks and task managers
// (Dash to Dock, Plank, the KDE task manager) listen to. Without a session
// bus nothing happens.
class LauncherBadge : public QObject {
    Q_OBJECT
public:
    static constexpr auto kInterface = "com.canonical.Unity.LauncherEntry";

    // `desktopId` is the desktop file's name without ".desktop".
    LauncherBadge(QDBusConnection bus, const QString& desktopId, QObject* parent = nullptr);
    ~LauncherBadge() override;

    // Below 1 the badge is hidden. The dock draws the number and caps large
    // ones its own way; the protocol carries only a number.
    void setCount(qint64 count);
    qint64 count() const { return m_count; }

    QString appUri() const { return m_appUri; }
    QString objectPath() const { return m_path; }
    QVariantMap properties() const;

private:
    void announce();

    QDBusConnection m_bus;
    QString m_appUri;
    QString m_path;
    qint64 m_count = 0;
    bool m_registered = false;
};

} // namespace ludora
