/*
 * Publishes an unread count in two ways: as an Update signal when the count changes, and as the
 * answer to a Query call. Both take their data from properties(), so a dock sees the same state
 * whichever way it learns of it.
 */
#include "platform/LauncherBadge.h"

#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Answers docks that start after us and ask for the current state.
class LauncherEntryAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")
public:
    explicit LauncherEntryAdaptor(LauncherBadge* badge) : QDBusAbstractAdaptor(badge), m_badge(badge) {}

public Q_SLOTS:
    // Qt D-Bus treats the non-const reference as an output: the reply carries the returned URI
    // first, then the map.
    QString Query(QVariantMap& properties) {
        properties = m_badge->properties();
        return m_badge->appUri();
    }

private:
    LauncherBadge* m_badge;
};

} // namespace

LauncherBadge::LauncherBadge(QDBusConnection bus, const QString& desktopId, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_appUri(u"application://"_s + desktopId + u".desktop"_s) {
    // The conventional path: one per application, named by a hash of its id.
    const QByteArray hash = QCryptographicHash::hash(desktopId.toUtf8(), QCryptographicHash::Md5).toHex();
    m_path = u"/com/canonical/unity/launcherentry/"_s + QString::fromLatin1(hash);
    // The badge owns the adaptor as its child, and registerObject() exports adaptors by default.
    new LauncherEntryAdaptor(this);
    if (m_bus.isConnected())
        m_registered = m_bus.registerObject(m_path, this);
}

LauncherBadge::~LauncherBadge() {
    if (m_registered)
        m_bus.unregisterObject(m_path);
}

QVariantMap LauncherBadge::properties() const {
    QVariantMap map;
    map.insert(u"count"_s, QVariant::fromValue<qint64>(m_count > 0 ? m_count : 0));
    map.insert(u"count-visible"_s, m_count > 0);
    return map;
}

void LauncherBadge::setCount(qint64 count) {
    // Clamped before the comparison: from 0, a count of -5 sends nothing; from 3, it becomes 0 and
    // hides the badge.
    count = std::max<qint64>(count, 0);
    if (count == m_count)
        return;
    m_count = count;
    announce();
}

// Without a bus the signal is skipped, but the new count is already stored.
void LauncherBadge::announce() {
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(m_path, QString::fromLatin1(kInterface), u"Update"_s);
    signal << m_appUri << properties();
    m_bus.send(signal);
}

} // namespace ludora

#include "LauncherBadge.moc"
