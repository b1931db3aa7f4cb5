#pragma once

#include <QHashFunctions>
#include <QString>

namespace ludora {

// One row of a comic's issue list. Screens build it from an item of the
// "chapters" reply: id, number_label, title, read.
struct Issue {
    qint64 id = 0;
    QString label; // the issue's number label
    QString title;
    bool read = false;

    friend bool operator==(const Issue&, const Issue&) = default;
};

inline size_t qHash(const Issue& issue, size_t seed = 0) {
    return qHashMulti(seed, issue.id, issue.label, issue.title, issue.read);
}

} // namespace ludora
