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

// A page the account saved in the reader, with its optional note.
struct SavedPage {
    qint64 chapterId = 0;
    int page = 0;
    QString note;
    QDateTime at;
};

// What each account has read, held in memory: one position per issue, and
// the comics it follows for new issues (besides those it has read in); and
// its library: bookmarked comics, the reading list of each comic, the pages
// it saved.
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

    void setBookmarked(int userId, int comicId, bool on, const QDateTime& at);
    // Newest first.
    QList<int> bookmarks(int userId) const;
    // "" takes the comic off every list.
    void setStatus(int userId, int comicId, const QString& status, const QDateTime& at);
    QString status(int userId, int comicId) const;
    // The comics of one list, newest first.
    QList<int> inList(int userId, const QString& status) const;
    void savePage(int userId, qint64 chapterId, int page, bool on, const QString& note, const QDateTime& at);
    // Newest first.
    QList<SavedPage> savedPages(int userId) const;

private:
    struct Dated {
        QString value;
        QDateTime at;
    };
    QHash<int, QHash<qint64, ReadingPosition>> m_positions;
    QHash<int, QSet<int>> m_follows;
    QHash<int, QHash<int, QDateTime>> m_bookmarks; // user -> comic -> when
    QHash<int, QHash<int, Dated>> m_statuses;      // user -> comic -> list and when
    QHash<int, QList<SavedPage>> m_saved;          // user -> pages, oldest first
};

} // namespace ludora::demo
