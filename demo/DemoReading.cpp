/*
 * Keeps each account's reading positions and library in hashes keyed by user id, and derives the
 * rest on request. Whether an issue is read, which comic is followed and where the reader was last
 * all come from the positions that record stores, so there is no second copy to keep in step.
 * Lists are sorted when asked for, by the times the callers pass in.
 */
#include "demo/DemoReading.h"

#include <algorithm>

namespace ludora::demo {

void DemoReading::record(int userId, const DemoIssue& issue, int page, const QDateTime& at) {
    m_positions[userId].insert(issue.id, ReadingPosition{issue.id, page, at});
}

std::optional<ReadingPosition> DemoReading::position(int userId, qint64 chapterId) const {
    // constFind leaves the hash untouched, so asking about an unknown user adds no entry.
    const auto user = m_positions.constFind(userId);
    if (user == m_positions.constEnd())
        return std::nullopt;
    const auto it = user->constFind(chapterId);
    return it == user->constEnd() ? std::nullopt : std::optional(*it);
}

std::optional<ReadingPosition> DemoReading::latestIn(const DemoCatalog& catalog, int userId,
                                                     int comicId) const {
    std::optional<ReadingPosition> best;
    for (const DemoIssue* issue : catalog.issuesOf(comicId)) {
        const auto pos = position(userId, issue->id);
        // Equal times go to the higher chapter id, so the result doesn't depend on the order of
        // the issues.
        if (pos && (!best || pos->at > best->at || (pos->at == best->at && pos->chapterId > best->chapterId)))
            best = pos;
    }
    return best;
}

bool DemoReading::isRead(int userId, const DemoIssue& issue) const {
    const auto pos = position(userId, issue.id);
    return pos && pos->page >= issue.pageCount;
}

QList<qint64> DemoReading::readIds(const DemoCatalog& catalog, int userId, int comicId) const {
    QList<qint64> ids;
    for (const DemoIssue* issue : catalog.issuesOf(comicId)) {
        if (isRead(userId, *issue))
            ids.append(issue->id);
    }
    return ids;
}

// Joins the explicit follows with the comics of the recorded positions. A position on page 1 is
// enough, so marking an issue unread doesn't drop its comic.
QSet<int> DemoReading::followed(const DemoCatalog& catalog, int userId) const {
    QSet<int> out = m_follows.value(userId);
    const auto user = m_positions.constFind(userId);
    if (user != m_positions.constEnd()) {
        for (const ReadingPosition& pos : *user) {
            if (const DemoIssue* issue = catalog.issue(pos.chapterId))
                out.insert(issue->comicId);
        }
    }
    return out;
}

void DemoReading::setBookmarked(int userId, int comicId, bool on, const QDateTime& at) {
    // Bookmarking a comic again replaces its time and moves it to the front of bookmarks().
    if (on)
        m_bookmarks[userId].insert(comicId, at);
    else
        m_bookmarks[userId].remove(comicId);
}

namespace {

// Keys by their time, newest first; equal times by the higher key.
template <typename Map, typename Time> QList<int> newestFirst(const Map& map, Time time) {
    // QHash gives its keys in no fixed order; the tie on the key makes the result repeatable.
    QList<int> keys = map.keys();
    std::sort(keys.begin(), keys.end(), [&](int a, int b) {
        const QDateTime ta = time(map.value(a));
        const QDateTime tb = time(map.value(b));
        return ta != tb ? ta > tb : a > b;
    });
    return keys;
}

} // namespace

QList<int> DemoReading::bookmarks(int userId) const {
    return newestFirst(m_bookmarks.value(userId), [](const QDateTime& at) { return at; });
}

void DemoReading::setStatus(int userId, int comicId, const QString& status, const QDateTime& at) {
    // A comic has one status at most: a new one replaces the old and its time. status() returns an
    // empty string when there is none.
    if (status.isEmpty())
        m_statuses[userId].remove(comicId);
    else
        m_statuses[userId].insert(comicId, Dated{status, at});
}

QString DemoReading::status(int userId, int comicId) const {
    return m_statuses.value(userId).value(comicId).value;
}

QList<int> DemoReading::inList(int userId, const QString& status) const {
    QHash<int, Dated> entries;
    const QHash<int, Dated> all = m_statuses.value(userId);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it->value == status)
            entries.insert(it.key(), *it);
    }
    return newestFirst(entries, [](const Dated& d) { return d.at; });
}

void DemoReading::savePage(int userId, qint64 chapterId, int page, bool on, const QString& note,
                           const QDateTime& at) {
    QList<SavedPage>& pages = m_saved[userId];
    // Removing first keeps a page from being saved twice. Saving it again replaces the note and
    // time and moves it to the end; with on false, the removal is all that happens.
    pages.removeIf([&](const SavedPage& p) { return p.chapterId == chapterId && p.page == page; });
    if (on)
        pages.append(SavedPage{chapterId, page, note, at});
}

QList<SavedPage> DemoReading::savedPages(int userId) const {
    QList<SavedPage> pages = m_saved.value(userId);
    // Sorts a copy, so the stored list keeps its order. Pages with equal times stay in the order
    // they were saved.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const SavedPage& a, const SavedPage& b) { return a.at > b.at; });
    return pages;
}

} // namespace ludora::demo
