#pragma once

#include "service/PrefsWatch.h"

#include <QObject>
#include <QStringList>

namespace ludora::test {

// The keys PrefsWatch announced while this lives: a write that goes around
// Prefs::setValue leaves a window showing the key stale.
class PrefsHeard {
public:
    PrefsHeard()
        : m_connection(QObject::connect(&PrefsWatch::shared(), &PrefsWatch::changed,
                                        [this](const QString& key) { keys.append(key); })) {}
    ~PrefsHeard() { QObject::disconnect(m_connection); }
    PrefsHeard(const PrefsHeard&) = delete;
    PrefsHeard& operator=(const PrefsHeard&) = delete;

    bool heard(const QString& key) const { return keys.contains(key); }

    QStringList keys;

private:
    QMetaObject::Connection m_connection;
};

} // namespace ludora::test
