#include "platform/ColorSchemePortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;
const QString kNamespace = u"org.freedesktop.appearance"_s;
const QString kKey = u"color-scheme"_s;
// A portal started on demand may take a few seconds to come up.
constexpr int kReadTimeoutMs = 10'000;
} // namespace

ColorSchemePortal::ColorSchemePortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // The slot's argument type must be known by name before the hook is made,
    // else the change signal is silently never delivered.
    qRegisterMetaType<QDBusVariant>();
    if (m_bus.isConnected())
        m_bus.connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> ColorSchemePortal::schemeFromVariant(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    if (value.userType() != QMetaType::UInt && value.userType() != QMetaType::Int)
        return std::nullopt;
    return value.toUInt() == 1;
}

void ColorSchemePortal::read() {
    if (m_reading)
        return;
    if (!m_bus.isConnected()) {
        Q_EMIT readFinished(false);
        return;
    }
    m_reading = true;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Read"_s);
    call << kNamespace << kKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kReadTimeoutMs), this);
    const quint64 changes = m_changes;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, changes] {
        watcher->deleteLater();
        m_reading = false;
        const QDBusMessage reply = watcher->reply();
        const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        if (answered && changes == m_changes) {
            if (const std::optional<bool> dark = schemeFromVariant(reply.arguments().constFirst()))
                Q_EMIT schemeChanged(*dark);
        }
        Q_EMIT readFinished(answered);
    });
}

void ColorSchemePortal::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    if (ns != kNamespace || key != kKey)
        return;
    ++m_changes;
    if (const std::optional<bool> dark = schemeFromVariant(value.variant()))
        Q_EMIT schemeChanged(*dark);
}

} // namespace ludora
