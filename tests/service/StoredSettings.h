#pragma once

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace ludora::test {

// Puts back every stored value as a fresh start reads it from the settings
// file: the INI format loses types (Bools come back as text, one-element
// lists as a single text), and that is what the readers must cope with.
inline void reloadSettingsFromDisk() {
    QSettings live;
    live.sync();
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/copy.conf");
    QFile::copy(live.fileName(), copy);
    QSettings disk(copy, QSettings::IniFormat);
    const QStringList keys = disk.allKeys();
    live.clear();
    for (const QString& key : keys)
        live.setValue(key, disk.value(key));
    live.sync();
}

// The process's time zone for one test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// Files may grow to `bytes` only while it lives, as on a disk that is full.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_signal)(int);
};

} // namespace ludora::test
