/*
 * Lets one process own a D-Bus name and passes later launches on to it. start() alternates between
 * claiming the name and calling its owner until one of the two settles the matter. On the owner's
 * side the exported adaptor receives that call and turns it into activateRequested or
 * openRequested on the SingleInstance, so those signals need their receivers by the time calls can
 * arrive.
 */
#include "platform/SingleInstance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorodbuspendingcall.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr auto kApplicationInterface = "org.freedesktop.Application";

// The standard interface desktops use to activate a running application.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(SingleInstance* owner) : QDBusAbstractAdaptor(owner), m_owner(owner) {}

public Q_SLOTS:
    void Activate(const QVariantMap& platformData) {
        Q_EMIT m_owner->activateRequested(activationToken(platformData));
    }
    // Entries that fail the link check are dropped; if none is left, the call still counts as an
    // activation, so the launch is not ignored.
    void Open(const QStringList& uris, const QVariantMap& platformData) {
        const QString token = activationToken(platformData);
        QStringList links;
        for (const QString& uri : uris) {
            if (SingleInstance::isValidLinkArgument(uri))
                links.append(uri);
        }
        if (links.isEmpty())
            Q_EMIT m_owner->activateRequested(token);
        else
            Q_EMIT m_owner->openRequested(links, token);
    }
    void ActivateAction(const QString& actionName, const QVariantList& parameter,
                        const QVariantMap& platformData) {
        Q_UNUSED(actionName)
        Q_UNUSED(parameter)
        // No named actions: treat it as a plain activation.
        Q_EMIT m_owner->activateRequested(activationToken(platformData));
    }

private:
    // Launchers on Wayland send the token under either name, often both.
    static QString activationToken(const QVariantMap& platformData) {
        // The first name with a non-empty string wins; a value of another type is passed over.
        for (const QString& key : {u"activation-token"_s, u"desktop-startup-id"_s}) {
            const QVariant value = platformData.value(key);
            if (value.userType() == QMetaType::QString && !value.toString().isEmpty())
                return value.toString();
        }
        return {};
    }

    SingleInstance* m_owner;
};

// Turns "org.example.my-app" into "/org/example/my_app": D-Bus object paths allow no hyphen, while
// bus names do. Both processes must arrive at the same path, or the call finds no object.
QString pathFor(const QString& appId) {
    QString path = u"/"_s + appId;
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

// Uses the same two keys that activationToken() looks up on the other side; an unset variable adds
// no key.
QVariantMap platformData() {
    QVariantMap data;
    // Lets the running process raise its window on desktops that ask for it.
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty())
        data.insert(u"activation-token"_s, token);
    const QString startup = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (!startup.isEmpty())
        data.insert(u"desktop-startup-id"_s, startup);
    return data;
}

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, const QString& appId, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_service(appId), m_path(pathFor(appId)) {
    // An adaptor must be a child of the object it serves: registerObject() in claim() exports it
    // from there, and it is deleted with its parent.
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance() {
    if (m_primary) {
        m_bus.unregisterObject(m_path);
        m_bus.unregisterService(m_service);
    }
}

bool SingleInstance::isValidLinkArgument(const QString& argument) {
    // Links only: a bare word or a path is not something to hand over.
    const QUrl url(argument, QUrl::StrictMode);
    // A bare word such as notes parses as a relative URL, so the missing scheme is what rejects
    // it. The limit counts UTF-16 units.
    return url.isValid() && !url.scheme().isEmpty() && argument.size() <= 8192;
}

bool SingleInstance::claim() {
    QDBusConnectionInterface* bus = m_bus.interface();
    if (!bus)
        return false;
    // The object first, so a hand-over never reaches a name without it.
    if (!m_bus.registerObject(m_path, this, QDBusConnection::ExportAdaptors))
        return false;
    // Without queueing, a taken name is refused at once; a queued process could be given the name
    // later, after it had handed its links over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus->registerService(m_service, QDBusConnectionInterface::DontQueueService,
                             QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_primary = true;
        return true;
    }
    // Needed for the next round too, since registerObject() refuses a path already in use.
    m_bus.unregisterObject(m_path);
    return false;
}

QCoro::Task<SingleInstance::Outcome> SingleInstance::handOver(QStringList links, int timeoutMs) {
    QDBusMessage message;
    if (links.isEmpty()) {
        message = QDBusMessage::createMethodCall(m_service, m_path,
                                                 QString::fromLatin1(kApplicationInterface), u"Activate"_s);
        message << platformData();
    } else {
        message = QDBusMessage::createMethodCall(m_service, m_path,
                                                 QString::fromLatin1(kApplicationInterface), u"Open"_s);
        message << links << platformData();
    }
    // Another process may own the name: do not let D-Bus start one for us.
    message.setAutoStartService(false);
    // The object may be destroyed while the reply is awaited, so this is checked first on return.
    QPointer<SingleInstance> self(this);
    const QDBusPendingCall call = m_bus.asyncCall(message, timeoutMs);
    const QDBusMessage reply = co_await call;
    if (!self)
        co_return Outcome::NoAnswer;
    if (reply.type() != QDBusMessage::ErrorMessage)
        co_return Outcome::Taken;
    // These two errors say that nobody owns the name, which makes another claim worthwhile. A
    // timeout or another error ends as NoAnswer.
    const QString error = reply.errorName();
    if (error == "org.freedesktop.DBus.Error.ServiceUnknown"_L1 ||
        error == "org.freedesktop.DBus.Error.NameHasNoOwner"_L1)
        co_return Outcome::NoOwner;
    co_return Outcome::NoAnswer;
}

QCoro::Task<SingleInstance::Role> SingleInstance::start(QStringList links, int timeoutMs) {
    if (!m_bus.isConnected() || !m_bus.interface())
        co_return Role::Alone;
    QPointer<SingleInstance> self(this);
    // Two rounds: the owner may quit between our claim and our call.
    for (int round = 0; round < 2; ++round) {
        if (claim())
            co_return Role::Primary;
        const Outcome outcome = co_await handOver(links, timeoutMs);
        if (!self || outcome != Outcome::NoOwner)
            co_return Role::HandedOver;
    }
    // Reached after both rounds ended in NoOwner: one last claim decides whether this launch runs
    // or ends.
    co_return claim() ? Role::Primary : Role::HandedOver;
}

} // namespace ludora

#include "SingleInstance.moc"
