#pragma once

#include <QObject>

namespace ludora {

// The stored `library_list` choice (comics as a list rather than a grid),
// one for Discover, the collection page and the Library: a change on one
// screen shows on the others at once.
class ListModeSetting final : public QObject {
    Q_OBJECT
public:
    static ListModeSetting& shared();

    bool value() const;
    void setValue(bool list);

Q_SIGNALS:
    void changed(bool list);
};

} // namespace ludora
