#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace ludora {

// One running process per user. The first launch owns the application's
// D-Bus name and serves org.freedesktop.Application on it; a later launch
// hands its links (or a bare "activate") to that process and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,    // we own the name: run the program
        HandedOver, // the running process took the request: exit
        Alone,      // no session bus: run without the service
    };

    static constexpr int kHandOverTimeoutMs = 25'000;

    // `appId` is both the bus name and, with dots as slashes, the object path.
    SingleInstance(QDBusConnection bus, const QString& appId, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the name, or else hands `links` to its owner. A busy owner that
    // does not answer in time still counts as handed over: a second main
    // window must never start beside a running one.
    QCoro::Task<Role> start(QStringList links, int timeoutMs = kHandOverTimeoutMs);

    bool isPrimary() const { return m_primary; }

    static bool isValidLinkArgument(const QString& argument);

Q_SIGNALS:
    // Another launch without links: bring the main window back. The token
    // (empty when none came) lets the window take the focus on Wayland.
    void activateRequested(const QString& activationToken);
    // Another launch (or the desktop) asks to open these links.
    void openRequested(const QStringList& links, const QString& activationToken);

private:
    enum class Outcome { Taken, NoOwner, NoAnswer };
    bool claim();
    QCoro::Task<Outcome> handOver(QStringList links, int timeoutMs);

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    bool m_primary = false;
};

} // namespace ludora
