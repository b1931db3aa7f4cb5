#include "platform/FileManager.h"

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
    const QDBusPendingCall pending = bus.asyncCall(call, 5000);
    const QDBusMessage reply = co_await qCoro(pending).waitForFinished();
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace ludora
