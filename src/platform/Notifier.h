#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace ludora {

struct Notification {
    QString identifier; // also groups notifications: a new one replaces the last of its identifier
    QString title;
    QString body;
    QString open; // where a click leads, handed back by activated()
};

// Desktop notifications. Tests replace it with a fake.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // True when the desktop shows notifications at all.
    virtual QCoro::Task<bool> allowed() = 0;
    // Shows one at once; false when it could not be shown. Never throws.
    virtual QCoro::Task<bool> post(Notification notification) = 0;

Q_SIGNALS:
    // The user clicked a notification we posted; the token (empty when the
    // server sent none) lets our window take the focus on Wayland.
    void activated(const QString& open, const QString& activationToken);
};

// org.freedesktop.Notifications on the session bus (or the bus given).
class DesktopNotifier final : public Notifier, protected QDBusContext {
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    QCoro::Task<bool> allowed() override;
    QCoro::Task<bool> post(Notification notification) override;

    // The application's icon and desktop entry named in every notification.
    static constexpr auto kAppName = "Ludora";
    static constexpr auto kDesktopEntry = "com.pelloran.vantrel";

private Q_SLOTS:
    void onActivationToken(uint id, const QString& token);
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    struct Posted {
        QString open;
        QString server; // the unique bus name of the server that gave the id
        QString token;  // sent by the server just before the click
    };
    QCoro::Task<QStringList> capabilities();
    // The notification a signal speaks of, when it is ours and comes from the
    // server that posted it.
    Posted* postedBySender(uint id);

    QDBusConnection m_bus;
    QHash<uint, Posted> m_posted;
    QHash<QString, uint> m_idByIdentifier;
    std::optional<QStringList> m_capabilities;
};

// Escapes what a markup-reading notification server would treat as markup.
QString escapeNotificationMarkup(const QString& text);

} // namespace ludora
