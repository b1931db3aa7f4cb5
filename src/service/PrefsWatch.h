#pragma once

#include <QObject>
#include <QString>

namespace ludora {

// Tells whoever shows a stored setting that it was written in this process
// (Prefs::setValue), so a control bound to a key in one window follows a
// change made in another at once. Emitted on the thread that wrote; the
// connections of GUI objects are queued across threads as usual.
class PrefsWatch final : public QObject {
    Q_OBJECT
public:
    static PrefsWatch& shared();

Q_SIGNALS:
    void changed(const QString& key);

private:
    PrefsWatch() = default;
};

} // namespace ludora
