// The actions behind the Home page's community shelves: similar comics,
// editorial collections, mood shelves and the panel of the day (the
// account's history comes from the library's actions).
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

// Both caps are applied after ranking, so a shortened shelf keeps its best-placed comics.
constexpr int kSimilarCount = 12;
constexpr int kShelfCount = 10;

// Comics sharing the most genres with the given one, then by rating.
HttpReply similar(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoComic* base = s.catalog().comic(replies::idParam(ctx, u"id"_s));
    if (!base)
        return replies::notFound(u"This comic doesn’t exist or was removed."_s);
    // Keeps pointers to the catalogue's comics, so the loop below has to bind by reference: the
    // address of a loop copy would dangle after its pass.
    struct Scored {
        const DemoComic* comic;
        qsizetype shared;
    };
    QList<Scored> scored;
    for (const DemoComic& c : s.catalog().comics()) {
        if (c.id == base->id)
            continue;
        qsizetype shared = 0;
        for (const QString& genre : c.genres)
            shared += base->genres.contains(genre) ? 1 : 0;
        // A comic with no genre in common is dropped however well it is rated, so the reply may
        // hold fewer than twelve items, or none.
        if (shared > 0)
            scored.append(Scored{&c, shared});
    }
    // Two shared genres with a rating of 3.1 come before one shared genre with 4.9. A comic
    // without a rating counts as 0, and full ties keep the catalogue's order because the sort is
    // stable.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.shared != b.shared)
            return a.shared > b.shared;
        return a.comic->rating.value_or(0) > b.comic->rating.value_or(0);
    });
    QJsonArray items;
    for (qsizetype i = 0; i < scored.size() && i < kSimilarCount; ++i)
        items.append(replies::comic(s, *scored[i].comic));
    return HttpReply::json({{u"items"_s, items}});
}

// One collection per genre with enough comics, the first of them described.
HttpReply collections(ActionContext& ctx) {
    DemoService& s = ctx.service;
    QJsonArray out;
    int id = 0;
    for (const QString& genre : s.catalog().genres()) {
        // Counted before the size check, so the id is the genre's position in the catalogue's list
        // and not the collection's place in the reply. If the second genre has only three comics,
        // the ids sent are 1, 3 and 4.
        ++id;
        const QList<const DemoComic*> found = s.catalog().search({.genre = genre, .sort = u"rating"_s});
        if (found.size() < 4)
            continue;
        const QList<const DemoComic*> items = found.mid(0, kShelfCount);
        QJsonObject entry;
        entry.insert(u"id"_s, id);
        entry.insert(u"title"_s, QString(u"Essential "_s + genre));
        // The first one is described; the others show their count.
        entry.insert(u"description"_s, out.isEmpty() ? u"Hand-picked by the editors"_s : QString());
        // Worked out from the id and not from the items beside it, which stop at ten.
        entry.insert(u"count"_s, collectionSize(s, id));
        entry.insert(u"items"_s, replies::comics(s, items));
        out.append(entry);
        if (out.size() == 3)
            break;
    }
    return HttpReply::json({{u"collections"_s, out}});
}

// Builds three fixed shelves, the middle one with an empty list and an empty note, so the reply
// contains a shelf without items whatever the catalogue holds.
HttpReply moods(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const auto shelf = [&s](const QString& title, const QString& note, const QList<const DemoComic*>& list) {
        return QJsonObject{{u"title"_s, title},
                           {u"note"_s, note},
                           {u"items"_s, replies::comics(s, list.mid(0, kShelfCount))}};
    };
    QList<const DemoComic*> finished = cat.search({.sort = u"rating"_s, .status = u"Completed"_s});
    QList<const DemoComic*> talked = cat.search({.sort = u"community"_s});
    return HttpReply::json(
        {{u"shelves"_s,
          QJsonArray{
              shelf(u"Binge a finished story"_s, u"Completed series, best rated first"_s, finished),
              shelf(u"Nothing here yet"_s, QString(), {}),
              shelf(u"Everyone’s talking"_s, u"The liveliest discussions"_s, talked),
          }}});
}

// The same panel all day: a comic picked by the date, its first issue's
// third page, the first panel of it.
HttpReply dailyPanel(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    const QList<const DemoComic*> picks = cat.featured();
    // Has to come before the modulo below, which would divide by zero on an empty list. The key is
    // still sent, with a null value.
    if (picks.isEmpty())
        return HttpReply::json({{u"panel"_s, QJsonValue()}});
    // The day comes from the catalogue's clock. With 7 picks, day 45 gives 45 % 7 = 3, the fourth
    // pick; the next day moves on by one and wraps round at the end of the list.
    const DemoComic* comic = picks.at(cat.now().date().dayOfYear() % picks.size());
    const DemoIssue* issue = comic->issueIds.isEmpty() ? nullptr : cat.issue(comic->issueIds.first());
    if (!issue)
        return HttpReply::json({{u"panel"_s, QJsonValue()}});
    // An issue of two pages gives page 2, so the number stays inside the issue.
    const int page = std::min(3, issue->pageCount);
    const DemoPage drawn = cat.page(*issue, page);
    QJsonArray box;
    if (!drawn.panels.isEmpty()) {
        // Sent as the page stores it, not converted to pixels as the drawing code does.
        const QRect r = drawn.panels.first().box;
        box = QJsonArray{r.x(), r.y(), r.width(), r.height()};
    }
    QJsonObject panel{
        {u"comic_id"_s, comic->id},   {u"title"_s, comic->title},
        {u"chapter_id"_s, issue->id}, {u"issue"_s, issue->label},
        {u"page_no"_s, page},         {u"image"_s, s.mediaUrl(cat.pagePath(*issue, page))},
    };
    // The key is left out when the page has no panels, so a client must cope without it.
    if (!box.isEmpty())
        panel.insert(u"box"_s, box);
    return HttpReply::json({{u"panel"_s, panel}});
}

} // namespace

// The handlers have internal linkage, so the service reaches them through the names given here.
void registerHomeActions(DemoService& service) {
    service.addAction(u"similar"_s, similar);
    service.addAction(u"collections"_s, collections);
    service.addAction(u"moods"_s, moods);
    service.addAction(u"daily_panel"_s, dailyPanel);
}

} // namespace ludora::demo
