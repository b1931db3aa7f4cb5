/*
 * Keeps the statuses and labels in one table, built on the first call, and finds a label by
 * scanning it.
 */
#include "service/ReadingStatuses.h"

using namespace Qt::StringLiterals;

namespace ludora {

const QList<ReadingStatus>& readingStatuses() {
    static const QList<ReadingStatus> table{
        {u"reading"_s, u"Reading"_s},
        {u"planned"_s, u"Want to read"_s},
        {u"completed"_s, u"Completed"_s},
        {u"dropped"_s, u"Dropped"_s},
    };
    return table;
}

QString readingStatusLabel(QStringView status) {
    for (const ReadingStatus& row : readingStatuses()) {
        // Case counts: "reading" gives "Reading", but "READING" gives the empty string.
        if (row.status == status)
            return row.label;
    }
    return {};
}

} // namespace ludora
