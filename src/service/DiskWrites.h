#pragma once

#include <QByteArray>
#include <QString>

namespace ludora {

// File writes that keep the system's reason when they fail, so the user can
// be told the disk is full or a folder is read-only instead of "Unknown
// error". Each returns 0 or the errno of the first call that failed. Any thread.

// Every byte of `data` to the open descriptor `fd`, through short writes and
// interruptions.
int writeAllTo(int fd, const char* data, qint64 size);
// `bytes` under a temporary name beside `target`, then renamed over it, so
// no reader ever sees half a file under its final name.
int writeFileReplacing(const QString& target, const QByteArray& bytes);
// The folder `path` and any missing parents; 0 when it exists afterwards.
int makeFolder(const QString& path);

enum class DiskPlace { Downloads, PictureCache };
// What the user reads when writing into `folder`, one of our own folders,
// failed with `error`.
QString diskWriteMessage(int error, DiskPlace place, const QString& folder);

} // namespace ludora
