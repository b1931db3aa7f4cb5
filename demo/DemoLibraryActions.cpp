// The Library's actions of the demo service: the account's reading history
// and bookmarks, its four reading lists with their counts, and the pages it
// saved in the reader. All of them need a signed-in account.
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QCollator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

constexpr int kLibraryPageSize = 30;
constexpr int kSavedPageSize = 20;
// Serves both as the check on the requested status and as the keys of the counts, so a list added
// here is accepted and counted at once.
const QStringList kLists{u"reading"_s, u"planned"_s, u"completed"_s, u"dropped"_s};

// One row of a library page. The pointer starts as null, but sorting and paging dereference it
// unchecked, so add an entry only once its comic has been found.
struct Entry {
    const DemoComic* comic = nullptr;
    QString note; // a bookmark's note
};

// "title" sorts by title, ignoring case; anything else keeps the newest first.
void sortEntries(QList<Entry>& entries, const QString& sort) {
    if (sort != u"title"_s)
        return;
    // Compares by the rules of the locale and not by character codes, so accented titles sort near
    // their plain forms. Equal titles keep the order they came in.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&collator](const Entry& a, const Entry& b) {
        return collator.compare(a.comic->title, b.comic->title) < 0;
    });
}

// Keeps the order of the ids, so "newest first" has to be true of the ids passed in. Ids the
// catalogue doesn't know are skipped, which keeps null comics out of the entries.
QList<Entry> entriesOf(const DemoCatalog& cat, const QList<int>& ids) {
    QList<Entry> out;
    for (int id : ids) {
        if (const DemoComic* c = cat.comic(id))
            out.append(Entry{c, {}});
    }
    return out;
}

// The comics the user has read in, each at its latest position, newest first.
QList<Entry> historyOf(DemoService& s, int user) {
    const DemoCatalog& cat = s.catalog();
    struct Dated {
        const DemoComic* comic;
        QDateTime at;
    };
    QList<Dated> read;
    for (const DemoComic& c : cat.comics()) {
        // A comic without a reading position gives nothing here and stays out of the history.
        if (const auto pos = s.reading().latestIn(cat, user, c.id))
            read.append(Dated{&c, pos->at});
    }
    // The comparison must stay strict, as the sort requires; comics read at the same moment then
    // keep the catalogue's order.
    std::stable_sort(read.begin(), read.end(), [](const Dated& a, const Dated& b) { return a.at > b.at; });
    QList<Entry> out;
    for (const Dated& d : read)
        out.append(Entry{d.comic, {}});
    return out;
}

// Expects the entries in their final order, as nothing is sorted after this point. The note is
// added only when there is one, so clients can't count on that key.
QJsonObject pagedEntries(DemoService& s, ActionContext& ctx, const QList<Entry>& entries) {
    return replies::paged(entries, replies::pageParam(ctx), kLibraryPageSize, [&s, &ctx](const Entry& e) {
        QJsonObject o = replies::comicWithPosition(s, ctx, *e.comic);
        if (!e.note.isEmpty())
            o.insert(u"bookmark_note"_s, e.note);
        return o;
    });
}

HttpReply library(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to see your library."_s);
    DemoService& s = ctx.service;
    const int user = ctx.session.userId;
    const QString type = ctx.param(u"type"_s);
    QList<Entry> entries;
    // Any other value, an empty one included, is refused and doesn't fall back to a default
    // section.
    if (type == u"history"_s)
        entries = historyOf(s, user);
    else if (type == u"bookmarks"_s)
        entries = entriesOf(s.catalog(), s.reading().bookmarks(user));
    else
        return replies::badRequest(u"Unknown library section."_s);
    // Runs before paging, so a title sort orders the whole section and not just the page being
    // sent.
    sortEntries(entries, ctx.param(u"sort"_s));
    return HttpReply::json(pagedEntries(s, ctx, entries));
}

HttpReply lists(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to use reading lists."_s);
    DemoService& s = ctx.service;
    const int user = ctx.session.userId;
    const QString status = ctx.param(u"status"_s);
    if (!kLists.contains(status))
        return replies::badRequest(u"Unknown reading list."_s);
    QList<Entry> entries = entriesOf(s.catalog(), s.reading().inList(user, status));
    sortEntries(entries, ctx.param(u"sort"_s));
    QJsonObject reply = pagedEntries(s, ctx, entries);
    QJsonObject counts;
    // Covers all four lists whichever one was asked for, so one reply is enough to label them all.
    // An empty list is sent as 0 and not left out.
    for (const QString& list : kLists)
        counts.insert(list, qint64(s.reading().inList(user, list).size()));
    reply.insert(u"counts"_s, counts);
    return HttpReply::json(reply);
}

HttpReply pageBookmarks(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to see your saved pages."_s);
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    QList<SavedPage> pages;
    // The filter has to run before paging: the row builder below looks the issue up again and
    // dereferences it without a check.
    for (const SavedPage& p : s.reading().savedPages(ctx.session.userId)) {
        if (cat.issue(p.chapterId))
            pages.append(p);
    }
    return HttpReply::json(
        replies::paged(pages, replies::pageParam(ctx), kSavedPageSize, [&s, &cat](const SavedPage& p) {
            const DemoIssue* issue = cat.issue(p.chapterId);
            // Starts from the comic's own object and adds the page's fields to it. Inserting a key
            // that is already there replaces its value.
            QJsonObject o = replies::comic(s, *cat.comic(issue->comicId));
            o.insert(u"chapter_id"_s, p.chapterId);
            o.insert(u"page_no"_s, p.page);
            o.insert(u"issue_label"_s, issue->label);
            o.insert(u"bookmark_note"_s, p.note);
            o.insert(u"read_at"_s, replies::timeText(p.at));
            return o;
        }));
}

// Saves ("save" "1", with an optional "note") or removes ("0") one page.
HttpReply pageBookmark(ActionContext& ctx) {
    if (!ctx.user())
        return replies::signInNeeded(u"Sign in to save pages."_s);
    DemoService& s = ctx.service;
    const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    if (!issue)
        return replies::notFound(u"This issue doesn’t exist or was removed."_s);
    // Kept as 64 bits until the range check has passed, so a huge number is refused before the
    // cast to int could change it. An issue of 20 pages accepts 1 to 20.
    const qint64 page = replies::idParam(ctx, u"page_no"_s);
    if (page < 1 || page > issue->pageCount)
        return replies::badRequest(u"This page isn’t part of the issue."_s);
    // Anything but exactly "1" counts as a removal.
    const bool save = ctx.param(u"save"_s) == u"1"_s;
    // The note is cut to its first 200 UTF-16 units. The time is the real clock's, unlike the
    // seeded entries, which use the catalogue's.
    s.reading().savePage(ctx.session.userId, issue->id, int(page), save, ctx.param(u"note"_s).left(200),
                         QDateTime::currentDateTimeUtc());
    // With the issue's saved pages after the change, as the reader keeps them.
    QList<int> numbers;
    // Read back from the store after the change, so the reply shows what is really kept. With
    // pages 7 and 2 saved, saving 5 returns 2, 5, 7.
    for (const SavedPage& p : s.reading().savedPages(ctx.session.userId)) {
        if (p.chapterId == issue->id)
            numbers.append(p.page);
    }
    std::sort(numbers.begin(), numbers.end());
    QJsonArray pages;
    // The const view stops the loop from detaching the list and copying it.
    for (int n : std::as_const(numbers))
        pages.append(n);
    return HttpReply::json({{u"saved"_s, save}, {u"pages"_s, pages}});
}

} // namespace

// Two names differ by one letter: "page_bookmarks" lists the saved pages, "page_bookmark" changes
// one of them.
void registerLibraryActions(DemoService& service) {
    service.addAction(u"library"_s, library);
    service.addAction(u"lists"_s, lists);
    service.addAction(u"page_bookmarks"_s, pageBookmarks);
    service.addAction(u"page_bookmark"_s, pageBookmark);
}

// Bookmarks, a few comics on three of the lists (the fourth stays empty)
// and saved pages with and without a note.
void seedDemoLibrary(DemoService& service, int userId) {
    const DemoCatalog& cat = service.catalog();
    DemoReading& reading = service.reading();
    const QList<const DemoComic*> popular = cat.popular();
    const QDateTime now = cat.now();
    // Each comic is dated one day before the previous one, so no two bookmarks tie when ordered by
    // time.
    for (qsizetype i = 0; i < popular.size() && i < 6; ++i)
        reading.setBookmarked(userId, popular[i]->id, true, now.addDays(-i));
    const QList<const DemoComic*> latest = cat.latest();
    // Matched by index with the latest comics: three being read, two planned, one completed. A
    // catalogue with fewer than six comics loses the last ones first.
    const QStringList plan{u"reading"_s, u"reading"_s, u"reading"_s,
                           u"planned"_s, u"planned"_s, u"completed"_s};
    for (qsizetype i = 0; i < latest.size() && i < plan.size(); ++i)
        reading.setStatus(userId, latest[i]->id, plan[i], now.addDays(-i));
    const QStringList notes{u"The lighthouse panel"_s, QString(), u"Read this one aloud"_s};
    for (qsizetype i = 0; i < popular.size() && i < notes.size(); ++i) {
        const QList<qint64>& ids = popular[i]->issueIds;
        // The three comics aim at pages 3, 4 and 5, limited to the issue's length: the third one,
        // in an issue of 4 pages, gets page 4. A comic without issues is passed over. The times
        // lie one, two and three hours back.
        if (const DemoIssue* issue = ids.isEmpty() ? nullptr : cat.issue(ids.first()))
            reading.savePage(userId, issue->id, std::min(3 + int(i), issue->pageCount), true, notes[i],
                             now.addSecs(-3600 * (i + 1)));
    }
}

} // namespace ludora::demo
