/*
 * Asks the desktop over D-Bus to keep the screen on and takes the request back later. A hold
 * starts one coroutine that tries the screen saver service first and the portal second, then
 * stores the grant as a cookie or a request path. m_wanted records what the caller wants now,
 * apart from what was granted, so a late reply is checked against it and given back if it is no
 * longer wanted.
 */
#include "platform/ScreenAwake.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QPointer>
#include <QVariantMap>
#include <qcoro/qcorodbuspendingcall.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
const QString kSaverService = u"org.freedesktop.ScreenSaver"_s;
const QString kSaverPath = u"/org/freedesktop/ScreenSaver"_s;
const QString kSaverInterface = u"org.freedesktop.ScreenSaver"_s;
const QString kPortalService = u"org.freedesktop.portal.Desktop"_s;
const QString kPortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString kPortalInterface = u"org.freedesktop.portal.Inhibit"_s;
const QString kRequestInterface = u"org.freedesktop.portal.Request"_s;
// Applies to each call on its own: with both services silent, a request stays open for about 10
// seconds.
constexpr int kCallTimeoutMs = 5000;
} // namespace

DesktopScreenAwake::DesktopScreenAwake(QDBusConnection bus, QObject* parent)
    : ScreenAwake(parent), m_bus(std::move(bus)) {}

DesktopScreenAwake::~DesktopScreenAwake() {
    m_wanted = false;
    giveBack();
}

void DesktopScreenAwake::hold(const QString& reason) {
    m_wanted = true;
    // One request at a time, since there is room for one grant only. After hold, release, hold
    // during a single call, m_wanted is true again and the coming grant stays.
    if (granted() || m_asking || !m_bus.isConnected())
        return;
    m_asking = true;
    acquire(QPointer<DesktopScreenAwake>(this), m_bus, reason);
}

void DesktopScreenAwake::release() {
    m_wanted = false;
    giveBack(); // a grant still on its way is given back when it comes
}

// Sends without waiting for a reply and clears each field at once, so a repeated call sends
// nothing twice.
void DesktopScreenAwake::giveBack() {
    if (!m_bus.isConnected())
        return;
    if (m_cookie != 0) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kSaverService, kSaverPath, kSaverInterface, u"UnInhibit"_s);
        call << m_cookie;
        m_bus.asyncCall(call, kCallTimeoutMs);
        m_cookie = 0;
    }
    if (!m_portalRequest.isEmpty()) {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, m_portalRequest, kRequestInterface, u"Close"_s);
        m_bus.asyncCall(call, kCallTimeoutMs);
        m_portalRequest.clear();
    }
}

// Static, with its arguments copied, because it may go on after the object is destroyed; self is
// then null and must be checked after the awaits.
QCoro::Task<> DesktopScreenAwake::acquire(QPointer<DesktopScreenAwake> self, QDBusConnection bus,
                                          QString reason) {
    QDBusMessage saver =
        QDBusMessage::createMethodCall(kSaverService, kSaverPath, kSaverInterface, u"Inhibit"_s);
    saver << QString::fromLatin1(kAppName) << reason;
    const QDBusMessage saverReply = co_await qCoro(bus.asyncCall(saver, kCallTimeoutMs)).waitForFinished();
    uint cookie = 0;
    QString request;
    if (saverReply.type() == QDBusMessage::ReplyMessage && !saverReply.arguments().isEmpty()) {
        cookie = saverReply.arguments().constFirst().toUInt();
    } else {
        QDBusMessage portal =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, u"Inhibit"_s);
        portal << QString() << kPortalIdleFlag << QVariantMap{{u"reason"_s, reason}};
        const QDBusMessage portalReply =
            co_await qCoro(bus.asyncCall(portal, kCallTimeoutMs)).waitForFinished();
        if (portalReply.type() == QDBusMessage::ReplyMessage && !portalReply.arguments().isEmpty())
            request = portalReply.arguments().constFirst().value<QDBusObjectPath>().path();
        else
            qCWarning(lcPlatform).noquote()
                << "screen kept awake by neither the saver nor the portal:" << saverReply.errorName()
                << portalReply.errorName();
    }
    if (!self) {
        // Gone meanwhile: nobody else will give the grant back.
        DesktopScreenAwake orphan(bus);
        // The orphan's destructor sends the give-back on leaving this block.
        orphan.m_cookie = cookie;
        orphan.m_portalRequest = request;
        co_return;
    }
    self->m_asking = false;
    self->m_cookie = cookie;
    self->m_portalRequest = request;
    // release() came while the call was on its way and found nothing to give back.
    if (!self->m_wanted)
        self->giveBack();
}

} // namespace ludora
