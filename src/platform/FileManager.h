#pragma once

#include <QDBusConnection>
#include <QString>
#include <qcoro/qcorotask.h>

namespace ludora {

// Opens the desktop's file manager with `path` selected in its folder
// (org.freedesktop.FileManager1). False when no file manager answered, so
// the caller can open the folder itself instead. Never throws.
QCoro::Task<bool> showInFileManager(QString path, QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace ludora
