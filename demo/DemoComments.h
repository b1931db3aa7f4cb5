#pragma once

#include "demo/DemoCatalog.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace ludora::demo {

// One comment of the demo: generated from the catalog's seeds, or posted
// during this run.
struct DemoComment {
    qint64 id = 0;
    int comicId = 0;
    qint64 issueId = 0; // 0: about the series as a whole
    int page = 0;       // 0: about no page
    int panel = 0;      // 0: about the whole page
    QString name;
    QString body;
    bool spoiler = false;
    QDateTime created;
    int userId = 0; // 0 for a generated comment
};

// The comments of the demo service: each comic's discussion (as many as the
// catalog's `discussion` figure, made on demand from fixed seeds, newest
// first), the comments on pages and panels (as many as `panelComments`
// says), those posted in this run (shown first), those held for moderation
// (never shown) and the reports, counted once per account.
class DemoComments {
public:
    static constexpr int kPageSize = 8;
    static constexpr int kMaxCharacters = 2000;
    static constexpr int kMaxReportCharacters = 500;

    // A comic's whole discussion, newest first. Comics with a large
    // discussion yield thousands; the list is made on each call.
    QList<DemoComment> series(const DemoCatalog& catalog, int comicId) const;
    // The comments of one page (panel 0) or one panel of it.
    QList<DemoComment> part(const DemoCatalog& catalog, const DemoIssue& issue, int page, int panel) const;
    // Comments posted in this run on a page, by panel (0: the whole page).
    QMap<int, int> postedCounts(qint64 issueId, int page) const;
    std::optional<DemoComment> find(const DemoCatalog& catalog, qint64 id) const;

    // Keeps a posted comment; `held` ones wait for moderation and are not shown.
    const DemoComment& add(DemoComment comment, bool held);
    // True the first time this account reports this comment.
    bool report(qint64 commentId, int userId, const QString& reason);
    int reportCount(qint64 commentId) const { return int(m_reports.value(commentId).size()); }
    QString lastReason(qint64 commentId) const { return m_reasons.value(commentId); }
    QList<DemoComment> held() const { return m_held; }

    // A generated comment of a discussion (k from 0, the newest).
    static DemoComment seriesComment(const DemoCatalog& catalog, const DemoComic& comic, int k);
    static DemoComment partComment(const DemoCatalog& catalog, const DemoIssue& issue, int page, int panel,
                                   int j);

private:
    QList<DemoComment> m_posted; // newest first
    QList<DemoComment> m_held;
    QHash<qint64, QSet<int>> m_reports;
    QHash<qint64, QString> m_reasons;
    qint64 m_nextId = 100'000'000;
};

} // namespace ludora::demo
