#include "demo/DemoReading.h"

namespace ludora::demo {

void DemoReading::record(int userId, const DemoIssue& issue, int page, const QDateTime& at) {
    m_positions[userId].insert(issue.id, ReadingPosition{issue.id, page, at});
}

std::optional<ReadingPosition> DemoReading::position(int userId, qint64 chapterId) const {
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

} // namespace ludora::demo
