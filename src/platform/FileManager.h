#pragma once

#include <QDBusConnection>
#include <QString>
#include <qcoro/qcorotask.h>

namespace ludora {

// Asks the desktop's file manager (org.freedesktop.FileManager1) to open the
// folder holding `path` with that file or folder selected. False when no
// file manager answered on the bus; the caller then opens the folder itself.
// Never throws.
QCoro::Task<bool> showItemInFileManager(QString path, QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace ludora
