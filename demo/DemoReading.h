#pragma once

#include "demo/DemoCatalog.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <optional>

namespace ludora::demo {

struct ReadingPosition {
    qint64 chapterId = 0;
    int page = 0;
    QDateTime at;
};

// What each account has read, held in memory: one position per issue, and
// the comics it follows for new issues (besides those it has read in).
class DemoReading {
public:
    void record(int userId, const DemoIssue& issue, int page, const QDateTime& at);
    void follow(int userId, int comicId) { m_follows[userId].insert(comicId); }

    std::optional<ReadingPosition> position(int userId, qint64 chapterId) const;
    // The most recently recorded position in one of the comic's issues.
    std::optional<ReadingPosition> latestIn(const DemoCatalog& catalog, int userId, int comicId) const;
    // Read to the last page.
    bool isRead(int userId, const DemoIssue& issue) const;
    QList<qint64> readIds(const DemoCatalog& catalog, int userId, int comicId) const;
    QSet<int> followed(const DemoCatalog& catalog, int userId) const;

private:
    QHash<int, QHash<qint64, ReadingPosition>> m_positions;
    QHash<int, QSet<int>> m_follows;
};

} // namespace ludora::demo
