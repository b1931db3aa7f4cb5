#include "service/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Closes the descriptor however the function leaves.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // The error close reports (a full disk may surface only here).
    int close() {
        const int result = ::close(std::exchange(fd, -1));
        return result == 0 ? 0 : errno;
    }
};

} // namespace

int writeAllTo(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

int makeFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return 0;
    QDir().mkpath(QFileInfo(path).path());
    // The last step by hand: QDir keeps no reason when it fails.
    if (::mkdir(QFile::encodeName(path).constData(), 0755) == 0)
        return 0;
    const int error = errno;
    if (error == EEXIST)
        return QFileInfo(path).isDir() ? 0 : ENOTDIR; // a file stands in the way
    return error;
}

int writeFileReplacing(const QString& target, const QByteArray& bytes) {
    if (const int error = makeFolder(QFileInfo(target).path()))
        return error;
    // The temporary name is not one the picture cache keeps, so a trim skips it.
    QByteArray temp = QFile::encodeName(target) + ".XXXXXX";
    Descriptor file{::mkostemp(temp.data(), O_CLOEXEC)};
    if (file.fd < 0)
        return errno;
    int error = writeAllTo(file.fd, bytes.constData(), bytes.size());
    if (!error)
        error = file.close();
    if (!error && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.constData());
    return error;
}

QString diskWriteMessage(int error, DiskPlace place, const QString& folder) {
    const QString where = place == DiskPlace::Downloads ? u"its downloads folder"_s : u"its picture cache"_s;
    const QString path = u" ("_s + QDir::toNativeSeparators(folder) + u')';
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return u"The disk is full: Ludora cannot save to "_s + where + path + u'.';
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOENT:
    case ENOTDIR:
        return u"Ludora cannot write to "_s + where + path + u'.';
    default:
        return u"Ludora could not write to "_s + where + path + u": "_s + qt_error_string(error) + u'.';
    }
}

} // namespace ludora
