/*
 * Posts notifications through the desktop's notification server and reports clicks on them. post()
 * asks for the server's capabilities, sends the notification and records the id from the reply;
 * the signal slots use that record to find where a click leads. An activation token arrives in a
 * signal of its own and is stored until the click. Coroutines that touch members after a wait hold
 * a QPointer, since the notifier may be destroyed meanwhile.
 */
#include "platform/Notifier.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>
#include <qcoro/qcorodbuspendingcall.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
} // namespace

// Works in a single pass over the input, so the ampersands it adds are not escaped again: "a < b &
// c" becomes "a &lt; b &amp; c".
QString escapeNotificationMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : Notifier(parent), m_bus(std::move(bus)) {
    // Matched on any sender and checked in the slot: a match on the
    // well-known name misses a server that starts after us.
    m_bus.connect(QString(), kPath, kInterface, u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString)));
    // SLOT() names are matched at run time: after a change to a slot's name or argument types this
    // still compiles, but the signal no longer arrives.
    m_bus.connect(QString(), kPath, kInterface, u"ActivationToken"_s, this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(QString(), kPath, kInterface, u"NotificationClosed"_s, this, SLOT(onClosed(uint, uint)));
}

QCoro::Task<bool> DesktopNotifier::allowed() {
    if (!m_bus.isConnected())
        co_return false;
    // Asking the server, not the bus: an activatable server counts too.
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, u"GetServerInformation"_s);
    const QDBusPendingCall pending = m_bus.asyncCall(call, 5000);
    const QDBusMessage reply = co_await qCoro(pending).waitForFinished();
    if (reply.type() != QDBusMessage::ReplyMessage)
        qCWarning(lcPlatform).noquote() << "no notification server:" << reply.errorName();
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

QCoro::Task<QStringList> DesktopNotifier::capabilities() {
    // The server is asked once; later posts use the stored list.
    if (m_capabilities)
        co_return *m_capabilities;
    QPointer<DesktopNotifier> self(this);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"GetCapabilities"_s);
    const QDBusPendingCall pending = m_bus.asyncCall(call, 5000);
    const QDBusMessage reply = co_await qCoro(pending).waitForFinished();
    // m_capabilities may be written only while the notifier still exists.
    if (!self)
        co_return {};
    QStringList caps;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        caps = reply.arguments().constFirst().toStringList();
    m_capabilities = caps;
    co_return caps;
}

QCoro::Task<bool> DesktopNotifier::post(Notification notification) {
    QPointer<DesktopNotifier> self(this);
    if (!m_bus.isConnected())
        co_return false;
    const QStringList caps = co_await capabilities();
    // capabilities() also returns an empty list when the notifier died during its wait, so that
    // case has to be told apart here.
    if (!self)
        co_return false;

    // Titles come from the service: never let a server read them as markup.
    const QString body =
        caps.contains(u"body-markup"_s) ? escapeNotificationMarkup(notification.body) : notification.body;
    // Actions go in pairs of key and label. "default" is the key that onActionInvoked() accepts as
    // a click; a server without actions gets an empty list.
    QStringList actions;
    if (caps.contains(u"actions"_s))
        actions << u"default"_s << u"Open"_s;
    QVariantMap hints;
    hints.insert(u"desktop-entry"_s, QString::fromLatin1(kDesktopEntry));
    hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    hints.insert(u"category"_s, u"im.received"_s);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    // The second argument is the id to replace, 0 for none. If the first post for an identifier
    // returns id 7, the next one sends 7 and replaces it. The explicit unsigned and qint32 types
    // matter, because they set the D-Bus signature; -1 leaves the expiry time to the server.
    call << QString::fromLatin1(kAppName) << m_idByIdentifier.value(notification.identifier, 0u)
         << QString::fromLatin1(kDesktopEntry) << notification.title << body << actions << hints
         << qint32(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(call, 5000);
    const QDBusMessage reply = co_await qCoro(pending).waitForFinished();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        qCWarning(lcPlatform).noquote()
            << "notification not posted:" << notification.identifier << reply.errorName();
    // The warning above uses only locals of the coroutine, so it may run before this check;
    // everything below needs the notifier.
    if (!self || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return false;
    const uint id = reply.arguments().constFirst().toUInt();
    // From here on, the next post with this identifier replaces this notification.
    m_idByIdentifier.insert(notification.identifier, id);
    // The reply's sender is the server's own connection: only its signals
    // speak of this id.
    m_posted.insert(id, {notification.open, reply.service()});
    co_return true;
}

DesktopNotifier::Posted* DesktopNotifier::postedBySender(uint id) {
    // Signals of every program's notifications reach us: the id decides
    // first, without asking the bus anything.
    const auto it = m_posted.find(id);
    // message() may be read only during a call from D-Bus, so calledFromDBus() has to be tested
    // before it.
    if (it == m_posted.end() || !calledFromDBus() || message().service() != it->server)
        return nullptr;
    // Points into m_posted, so it must not be used after an entry is added or removed.
    return &*it;
}

void DesktopNotifier::onActivationToken(uint id, const QString& token) {
    // A token for an id that is not ours is dropped.
    if (Posted* posted = postedBySender(id))
        posted->token = token;
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action) {
    Posted* posted = postedBySender(id);
    if (!posted)
        return;
    // A token is good for one activation.
    const QString token = std::exchange(posted->token, QString());
    // Copied out because a receiver of activated() may change m_posted and leave `posted`
    // dangling.
    const QString open = posted->open;
    if (action != u"default")
        return;
    Q_EMIT activated(open, token);
}

void DesktopNotifier::onClosed(uint id, uint /*reason*/) {
    if (!postedBySender(id))
        return;
    // Kept until closed: a click may come any time before that.
    m_posted.remove(id);
    // Forgets the id here too, so the next post with this identifier sends 0 and starts a new
    // notification.
    for (auto it = m_idByIdentifier.begin(); it != m_idByIdentifier.end();) {
        if (it.value() == id)
            it = m_idByIdentifier.erase(it);
        else
            ++it;
    }
}

} // namespace ludora
