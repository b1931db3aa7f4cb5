#pragma once

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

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

} // namespace ludora::test
