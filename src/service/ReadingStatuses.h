#pragma once

#include <QList>
#include <QString>

namespace ludora {

// A reading-list status as the service spells it, and its label.
struct ReadingStatus {
    QString status;
    QString label;
};

// The four reading lists in the order the Library shows them.
const QList<ReadingStatus>& readingStatuses();

// The label of a status (exact match), or "" for any other text.
QString readingStatusLabel(QStringView status);

} // namespace ludora
