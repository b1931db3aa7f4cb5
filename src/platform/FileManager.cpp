/*
 * Makes one asynchronous D-Bus call to the file manager and turns its reply into success or
 * failure.
 */
#include "platform/FileManager.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QUrl>
#include <qcoro/qcorodbuspendingcall.h>

using namespace Qt::StringLiterals;

namespace ludora {

QCoro::Task<bool> showItemInFileManager(QString path, QDBusConnection bus) {
    if (!bus.isConnected() || path.isEmpty())
        co_return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // After 5 seconds without a reply the call ends as an error message, so the result is false.
    const QDBusPendingCall pending = bus.asyncCall(call, 5000);
    const QDBusMessage reply = co_await qCoro(pending).waitForFinished();
    if (reply.type() != QDBusMessage::ReplyMessage)
        qCWarning(lcPlatform).noquote() << "file manager did not show the item:" << reply.errorName();
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace ludora
