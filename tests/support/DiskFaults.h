#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ludora::test {

// A file that cannot be deleted until the guard goes: immutable for root,
// in a folder without write permission for anyone else. `armed` is false
// where neither works (the test then skips).
class UndeletableFile {
public:
    explicit UndeletableFile(const QString& path) : m_path(path), m_folder(QFileInfo(path).path()) {
        if (::geteuid() == 0) {
            m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            int flags = 0;
            if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                armed = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
        } else {
            armed = QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~UndeletableFile() {
        if (m_fd >= 0) {
            int flags = 0;
            if (::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(m_fd);
        } else if (armed) {
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;
    bool armed = false;

private:
    QString m_path;
    QString m_folder;
    int m_fd = -1;
};

} // namespace ludora::test
