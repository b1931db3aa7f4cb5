/*
 * Reads one portal setting asynchronously and follows its changes. The answer to read() and the
 * SettingChanged signal both end in valueChanged(), with the variants taken off. m_reading keeps a
 * second read from starting, and m_changes tells whether a change overtook the answer.
 */
#include "platform/PortalSetting.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
// A portal started on demand may take a few seconds to come up.
constexpr int kReadTimeoutMs = 10'000;

// Covers a missing portal, a missing method and an unknown setting. The result only picks the log
// level.
bool notProvided(const QString& error) {
    return error == u"org.freedesktop.DBus.Error.ServiceUnknown"_s ||
           error == u"org.freedesktop.DBus.Error.UnknownMethod"_s ||
           error == u"org.freedesktop.portal.Error.NotFound"_s;
}
} // namespace

PortalSetting::PortalSetting(QString ns, QString key, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_namespace(std::move(ns)), m_key(std::move(key)), m_bus(std::move(bus)) {
    // The slot's argument type must be known by name before the hook is made,
    // else the change signal is silently never delivered.
    qRegisterMetaType<QDBusVariant>();
    if (m_bus.isConnected())
        m_bus.connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

QVariant PortalSetting::unwrapped(QVariant value) {
    // A value may arrive wrapped more than once: a variant holding a variant holding 1 takes two
    // rounds to become plain 1.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

void PortalSetting::read() {
    if (m_reading)
        return;
    if (!m_bus.isConnected()) {
        // Emitted before read() returns, so listeners must be connected before the call.
        Q_EMIT readFinished(false);
        return;
    }
    m_reading = true;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Read"_s);
    call << m_namespace << m_key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kReadTimeoutMs), this);
    // Remembers the count at sending time. If it was 4 and a change makes it 5 before the answer
    // comes, the older answer is not emitted.
    const quint64 changes = m_changes;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, changes] {
        // The watcher is still emitting its signal here, so it cannot be deleted directly.
        watcher->deleteLater();
        // Cleared before the signals below, so that a receiver may start a new read at once.
        m_reading = false;
        const QDBusMessage reply = watcher->reply();
        const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        // A desktop without the portal, or without this setting, is no
        // failure: the program's own default holds.
        if (!answered && notProvided(reply.errorName()))
            qCDebug(lcPlatform).noquote()
                << "desktop setting not provided:" << m_namespace + u' ' + m_key << reply.errorName();
        else if (!answered)
            qCWarning(lcPlatform).noquote()
                << "desktop setting not read:" << m_namespace + u' ' + m_key << reply.errorName();
        if (answered && changes == m_changes)
            Q_EMIT valueChanged(unwrapped(reply.arguments().constFirst()));
        // Comes after valueChanged(), so receivers already have the value when the read ends. An
        // overtaken answer still counts as answered.
        Q_EMIT readFinished(answered);
    });
}

void PortalSetting::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    // The portal announces changes of all its settings through this signal.
    if (ns != m_namespace || key != m_key)
        return;
    ++m_changes;
    Q_EMIT valueChanged(unwrapped(value.variant()));
}

} // namespace ludora
