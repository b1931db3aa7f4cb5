// The browsing actions of the demo service: the catalog search over the
// comics and a generated back catalog (so a search can run to thousands of
// results), the genres and categories with their counts, one category's
// shelves, a collection a page at a time and the search over dialogue lines.
#include "demo/DemoPictures.h"
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

constexpr int kCatalogPageSize = 24;
constexpr int kCollectionPageSize = 24;
constexpr int kCollectionSize = 60;
constexpr int kCategoryShelf = 12;
constexpr int kQuotesPageSize = 20;
// 20 adjectives by 20 nouns make 400 titles a volume, so 2400 entries fill exactly six volumes
// without a repeated title.
constexpr int kArchiveSize = 2400;
// Ids run on from here without gaps, so id minus this value is the index in the archive. Comic ids
// must stay below it, or the two kinds could not be told apart by id.
constexpr qint64 kArchiveFirstId = 100001;

// A reprinted title of the back catalog: listed and searched like a comic,
// drawn with the cover of one of the comics.
struct ArchiveComic {
    qint64 id = 0;
    int coverOf = 0; // the comic whose cover it shows
    QString title;
    QStringList genres;
    QString status;
    double rating = 0;
    int addedDaysAgo = 0;
    int updatedDaysAgo = 0;
    int weekReads = 0;
    int discussion = 0;
};

const std::array kAdjectives{u"Quiet"_s,  u"Crimson"_s,  u"Hollow"_s,  u"Paper"_s,    u"Northern"_s,
                             u"Silver"_s, u"Last"_s,     u"Sunken"_s,  u"Velvet"_s,   u"Iron"_s,
                             u"Wild"_s,   u"Gilded"_s,   u"Distant"_s, u"Broken"_s,   u"Amber"_s,
                             u"Lucky"_s,  u"Midnight"_s, u"Glass"_s,   u"Restless"_s, u"Little"_s};
const std::array kNouns{u"Harbor"_s,  u"Orchard"_s, u"Lantern"_s, u"Comet"_s,   u"Garden"_s,
                        u"Signal"_s,  u"Archive"_s, u"Tide"_s,    u"Citadel"_s, u"Market"_s,
                        u"Circus"_s,  u"Engine"_s,  u"Forest"_s,  u"Kingdom"_s, u"Letters"_s,
                        u"Railway"_s, u"Mirror"_s,  u"Voyage"_s,  u"Tower"_s,   u"Season"_s};

// Each entry follows from its index alone, apart from the genres and comics of the catalog, so
// ids, titles and covers stay the same between runs.
QList<ArchiveComic> buildArchive(const DemoCatalog& catalog) {
    QList<ArchiveComic> out;
    const QStringList genres = catalog.genres();
    const QList<DemoComic>& comics = catalog.comics();
    // Both lists are used as divisors below, so an empty one means an empty archive.
    if (genres.isEmpty() || comics.isEmpty())
        return out;
    out.reserve(kArchiveSize);
    const auto nAdj = qsizetype(kAdjectives.size());
    const auto nNoun = qsizetype(kNouns.size());
    for (int i = 0; i < kArchiveSize; ++i) {
        // A cheap fixed mix, so each field looks unrelated to the others.
        const auto h = quint32(i) * 2654435761U;
        ArchiveComic a;
        a.id = kArchiveFirstId + i;
        a.coverOf = comics[i % comics.size()].id;
        // The adjective changes fastest, then the noun, then the volume: i = 0 is "Quiet Harbor ·
        // Vol. 1", i = 21 "Crimson Orchard · Vol. 1" and i = 400 "Quiet Harbor · Vol. 2".
        a.title = kAdjectives[i % nAdj] + u' ' + kNouns[(i / nAdj) % nNoun] + u" · Vol. "_s +
                  QString::number(i / (nAdj * nNoun) + 1);
        a.genres = {genres[h % genres.size()]};
        // Taken from other bits of h. When both picks agree the entry has one genre, so a genre is
        // never listed twice.
        const QString& second = genres[(h >> 8) % genres.size()];
        if (second != a.genres.first())
            a.genres.append(second);
        a.status = (h >> 4) % 3 == 0 ? u"Completed"_s : u"Ongoing"_s;
        a.rating = 2.5 + double((h >> 12) % 18) / 10; // 2.5 to 4.2
        // Runs from 400 to 2799 days, a different day for each entry, so reprints have a fixed
        // order by date added.
        a.addedDaysAgo = 400 + i;
        a.updatedDaysAgo = 120 + int((h >> 16) % 2000);
        a.weekReads = int((h >> 6) % 40);
        a.discussion = int((h >> 10) % 25);
        out.append(a);
    }
    return out;
}

// The catalog is generated from fixed seeds, so one archive serves every
// service in the process.
const QList<ArchiveComic>& archiveOf(const DemoService& s) {
    // Built on the first call, from the catalog of the service that asks first, and never changed
    // after. That is why search results can hold plain pointers into it.
    static const QList<ArchiveComic> archive = buildArchive(s.catalog());
    return archive;
}

// All filters must hold at once, and an empty one lets everything through. The text search looks
// at the title only. Results keep archive order and are sorted later by searchAll().
QList<const ArchiveComic*> searchArchive(const DemoService& s, const CatalogQuery& query) {
    const QString q = query.q.trimmed();
    QList<const ArchiveComic*> out;
    for (const ArchiveComic& a : archiveOf(s)) {
        if (!q.isEmpty() && !a.title.contains(q, Qt::CaseInsensitive))
            continue;
        if (!query.genre.isEmpty() && !a.genres.contains(query.genre, Qt::CaseInsensitive))
            continue;
        if (!query.status.isEmpty() && a.status.compare(query.status, Qt::CaseInsensitive) != 0)
            continue;
        // The small margin absorbs floating point error: a rating computed as 2.5 + 0.8 may differ
        // in its last bit from a parsed 3.3 and should still pass.
        if (query.minRating > 0 && a.rating + 1e-9 < query.minRating)
            continue;
        out.append(&a);
    }
    return out;
}

// Must stay in step with the pattern in reprintCover() and the path registered at the end.
QString reprintCoverPath(qint64 id, bool small) {
    return (small ? u"/media/reprint_small/"_s : u"/media/reprint/"_s) + QString::number(id) + u".jpg"_s;
}

// A reprint's cover: its own title and genre over the look of the comic it
// borrows, in a hue of its own.
HttpReply reprintCover(const DemoService& s, const QString& path) {
    static const QRegularExpression re(u"^/media/(reprint|reprint_small)/([1-9][0-9]{0,8})\\.jpg$"_s);
    const auto m = re.match(path);
    // A path that does not match gives id 0, hence a negative index, and ends in the same not
    // found reply as an unknown id.
    const qint64 id = m.hasMatch() ? m.captured(2).toLongLong() : 0;
    const QList<ArchiveComic>& archive = archiveOf(s);
    const qint64 index = id - kArchiveFirstId;
    if (index < 0 || index >= archive.size())
        return replies::notFound(u"No such picture."_s);
    const ArchiveComic& a = archive[index];
    const DemoComic* borrowed = s.catalog().comic(a.coverOf);
    if (!borrowed)
        return replies::notFound(u"No such picture."_s);
    // A copy, so that the new title, genres and hue do not reach the catalog's comic.
    DemoComic look = *borrowed;
    look.title = a.title;
    look.genres = a.genres;
    int h = 0, sat = 0, v = 0;
    look.hue.getHsv(&h, &sat, &v);
    // Turns the hue by 47 degrees per index and keeps saturation and brightness: hue 200 at index
    // 5 becomes 435, which wraps to 75.
    look.hue = QColor::fromHsv(int((h + 47 * index) % 360), sat, v);
    const bool small = m.captured(1) == u"reprint_small"_s;
    HttpReply reply;
    // Both sizes have the same 2:3 shape, so the small cover shows the same layout scaled down.
    reply.body = pictures::encode(pictures::drawCover(look, small ? QSize(240, 360) : QSize(600, 900)),
                                  PictureFormat::Jpeg);
    reply.contentType = "image/jpeg";
    // Clients may keep the picture for a day; the same path yields the same cover for as long as
    // the process runs.
    reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
    return reply;
}

// Takes its fields from the archive entry; the description is the same for all, and votes are
// derived from the week's reads, giving 10 to 49.
QJsonObject archiveJson(const DemoService& s, const ArchiveComic& a) {
    return QJsonObject{
        {u"id"_s, a.id},
        {u"title"_s, a.title},
        {u"cover"_s, s.mediaUrl(reprintCoverPath(a.id, false))},
        {u"cover_small"_s, s.mediaUrl(reprintCoverPath(a.id, true))},
        {u"description"_s, u"A reprint from the back catalog."_s},
        {u"status"_s, a.status},
        {u"genres"_s, QJsonArray::fromStringList(a.genres)},
        {u"alternative"_s, QString()},
        {u"rating"_s, a.rating},
        {u"votes"_s, 10 + a.weekReads},
    };
}

// The comics and the back catalog together, in the order asked for.
struct Found {
    // Exactly one of the two pointers is set, and the methods rely on it: without a comic they
    // read the archived entry. Neither is owned.
    const DemoComic* comic = nullptr;
    const ArchiveComic* archived = nullptr;

    qint64 id() const { return comic ? comic->id : archived->id; }
    const QString& title() const { return comic ? comic->title : archived->title; }
    // Smaller first, as the catalog's own search orders its comics.
    double key(const QString& sort, const QDateTime& now) const {
        // Turns an age in days into a time stamp, so reprints compare directly with the dates of
        // comics.
        const auto daysAgo = [&now](int days) { return double(now.addDays(-days).toSecsSinceEpoch()); };
        // Values are negated because the smallest key comes first, which puts the newest or
        // highest on top.
        if (sort == u"newest"_s)
            return -(comic ? double(comic->added.toSecsSinceEpoch()) : daysAgo(archived->addedDaysAgo));
        if (sort == u"popular"_s)
            return -(comic ? comic->weekReads : archived->weekReads);
        // An unrated comic gets 1, above any negated rating, and so lands after all rated ones.
        if (sort == u"rating"_s)
            return comic ? (comic->rating ? -*comic->rating : 1) : -archived->rating;
        if (sort == u"community"_s)
            return -(comic ? comic->discussion : archived->discussion);
        // Also serves "updated", an empty sort and names not known here.
        return -(comic ? double(comic->updated.toSecsSinceEpoch()) : daysAgo(archived->updatedDaysAgo));
    }
};

// Runs the same query over comics and reprints and merges them. Every list and count in the
// browsing actions, apart from the dialogue search, comes from here, so their totals agree.
QList<Found> searchAll(DemoService& s, const CatalogQuery& query) {
    QList<Found> out;
    for (const DemoComic* c : s.catalog().search(query))
        out.append(Found{c, nullptr});
    for (const ArchiveComic* a : searchArchive(s, query))
        out.append(Found{nullptr, a});
    const QString sort = query.sort;
    const QDateTime now = s.catalog().now();
    std::stable_sort(out.begin(), out.end(), [&](const Found& a, const Found& b) {
        // Titles are text and have no numeric key, so they are compared here.
        if (sort == u"title"_s) {
            const int cmp = a.title().compare(b.title(), Qt::CaseInsensitive);
            return cmp != 0 ? cmp < 0 : a.id() < b.id();
        }
        const double ka = a.key(sort, now);
        const double kb = b.key(sort, now);
        // Ties are settled by id, which gives one fixed order; without it, entries with equal keys
        // could shift between pages.
        return ka != kb ? ka < kb : a.id() < b.id();
    });
    return out;
}

QJsonObject foundJson(const DemoService& s, const Found& f) {
    return f.comic ? replies::comic(s, *f.comic) : archiveJson(s, *f.archived);
}

// Converts only the first count entries, so a long result costs no JSON for what is not shown.
QJsonArray foundArray(const DemoService& s, const QList<Found>& list, qsizetype count) {
    QJsonArray out;
    for (qsizetype i = 0; i < list.size() && i < count; ++i)
        out.append(foundJson(s, list[i]));
    return out;
}

HttpReply catalog(ActionContext& ctx) {
    CatalogQuery query;
    query.q = ctx.param(u"q"_s);
    query.genre = ctx.param(u"genre"_s).trimmed();
    query.sort = ctx.param(u"sort"_s);
    query.status = ctx.param(u"status"_s).trimmed();
    bool ok = false;
    const double minimum = ctx.param(u"min_rating"_s).toDouble(&ok);
    // Text that is no number, or a value outside 0 to 5, turns the rating filter off instead of
    // failing the request.
    query.minRating = ok && minimum > 0 && minimum <= 5 ? minimum : 0;
    DemoService& s = ctx.service;
    return HttpReply::json(replies::paged(searchAll(s, query), replies::pageParam(ctx), kCatalogPageSize,
                                          [&s](const Found& f) { return foundJson(s, f); }));
}

HttpReply genres(ActionContext& ctx) {
    return HttpReply::json({{u"genres"_s, QJsonArray::fromStringList(ctx.service.catalog().genres())}});
}

HttpReply categories(ActionContext& ctx) {
    DemoService& s = ctx.service;
    QJsonArray out;
    // One full search per genre, so the number shown is what opening the category gives. A title
    // with two genres counts in both, so the counts can add up to more than the number of titles.
    for (const QString& genre : s.catalog().genres())
        out.append(
            QJsonObject{{u"name"_s, genre}, {u"count"_s, qint64(searchAll(s, {.genre = genre}).size())}});
    return HttpReply::json({{u"categories"_s, out}});
}

HttpReply category(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const QString name = ctx.param(u"name"_s);
    // Case is ignored here as in the archive's genre filter; the reply repeats the name as the
    // client wrote it.
    if (!s.catalog().genres().contains(name, Qt::CaseInsensitive))
        return replies::notFound(u"This category doesn’t exist."_s);
    // Each shelf is a search of its own, cut to kCategoryShelf entries, so one title can stand on
    // several shelves. The total below is counted without that cut.
    const auto shelf = [&s, &name](const QString& sort, const QString& status) {
        return foundArray(s, searchAll(s, {.genre = name, .sort = sort, .status = status}), kCategoryShelf);
    };
    return HttpReply::json({{u"name"_s, name},
                            {u"total"_s, qint64(searchAll(s, {.genre = name}).size())},
                            {u"rated"_s, shelf(u"rating"_s, {})},
                            {u"popular"_s, shelf(u"popular"_s, {})},
                            {u"latest"_s, shelf(u"updated"_s, {})},
                            {u"completed"_s, shelf(u"rating"_s, u"Completed"_s)}});
}

// Collection n is the n-th genre's best rated comics, reprints included, as
// the collections shelf on Home names them; a curated list stops at 60.
QList<Found> collectionComics(DemoService& s, qint64 id) {
    const QStringList genres = s.catalog().genres();
    if (id < 1 || id > genres.size())
        return {};
    // Ids count from 1 and the genre list from 0. The cut comes after sorting, so the 60 best
    // rated stay.
    return searchAll(s, {.genre = genres[id - 1], .sort = u"rating"_s}).mid(0, kCollectionSize);
}

HttpReply collection(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const qint64 id = replies::idParam(ctx, u"id"_s);
    const QStringList genres = s.catalog().genres();
    // Checked here as well, so an unknown id is answered as not found and not as an empty page,
    // and genres[id - 1] below stays in range.
    if (id < 1 || id > genres.size())
        return replies::notFound(u"This collection doesn’t exist."_s);
    QJsonObject reply = replies::paged(collectionComics(s, id), replies::pageParam(ctx), kCollectionPageSize,
                                       [&s](const Found& f) { return foundJson(s, f); });
    reply.insert(u"collection"_s,
                 QJsonObject{{u"id"_s, id},
                             {u"title"_s, QString(u"Essential "_s + genres[id - 1])},
                             {u"description"_s, id == 1 ? u"Hand-picked by the editors"_s : QString()}});
    return HttpReply::json(reply);
}

// The lines of dialogue drawn on the pages whose text was read, in catalog
// order; the walk stops once the page asked for is full and one more line
// shows that more follow.
HttpReply textSearch(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const QString q = ctx.param(u"q"_s).trimmed();
    // Measured after trimming, so spaces do not help a short query past the limit.
    if (q.size() < 3)
        return replies::badRequest(u"Type at least 3 characters."_s);
    const int page = replies::pageParam(ctx);
    // Matches to pass over before this page starts: page 3 skips 40.
    const qsizetype skip = qsizetype(page - 1) * kQuotesPageSize;
    QJsonArray items;
    qsizetype seen = 0;
    bool more = false;
    for (const DemoComic& c : cat.comics()) {
        for (const DemoIssue* issue : cat.issuesOf(c.id)) {
            if (issue->textStatus != u"ready"_s)
                continue;
            // The break further down leaves only the loop over bubbles; testing "more" here and in
            // the two outer loops ends the whole walk.
            for (int n = 1; n <= issue->pageCount && !more; ++n) {
                const DemoPage drawn = cat.page(*issue, n);
                for (qsizetype b = 0; b < drawn.bubbles.size(); ++b) {
                    const DemoBubble& bubble = drawn.bubbles[b];
                    // Sound effects are not dialogue and are left out, but they still use up an
                    // index, so "bubble" is the position among all bubbles of the page.
                    if (bubble.sfx || !bubble.text.contains(q, Qt::CaseInsensitive))
                        continue;
                    // Counts every match, shown or not. On page 2, matches 1 to 20 are passed
                    // over, 21 to 40 are listed and the 41st only sets "more".
                    if (seen++ < skip)
                        continue;
                    if (items.size() == kQuotesPageSize) {
                        more = true;
                        break;
                    }
                    items.append(QJsonObject{{u"line"_s, bubble.text},
                                             {u"title"_s, c.title},
                                             {u"issue"_s, issue->label},
                                             {u"page_no"_s, n},
                                             {u"chapter_id"_s, issue->id},
                                             {u"bubble"_s, qint64(b)},
                                             {u"cover"_s, s.mediaUrl(DemoCatalog::smallCoverPath(c.id))}});
                }
            }
            if (more)
                break;
        }
        if (more)
            break;
    }
    return HttpReply::json({{u"items"_s, items}, {u"page"_s, page}, {u"has_more"_s, more}});
}

} // namespace

// The number of titles a collection really lists, so at most 60, and 0 for an unknown id.
qint64 collectionSize(DemoService& service, qint64 id) {
    return collectionComics(service, id).size();
}

void registerDiscoverActions(DemoService& service) {
    service.addAction(u"catalog"_s, catalog);
    service.addAction(u"genres"_s, genres);
    service.addAction(u"categories"_s, categories);
    service.addAction(u"category"_s, category);
    service.addAction(u"collection"_s, collection);
    service.addAction(u"text_search"_s, textSearch);
    // The cover handler keeps this pointer, so the service must outlive its registered handlers.
    // reprintCover() tells the two sizes apart from the path.
    DemoService* s = &service;
    service.addGet(u"/media/reprint"_s,
                   [s](const QString& path, const QUrlQuery&) { return reprintCover(*s, path); });
}

} // namespace ludora::demo
