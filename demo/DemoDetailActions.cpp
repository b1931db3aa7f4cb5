// The actions of a comic's page beyond its detail and issue list: bookmarks,
// reading lists, read marks, the reading map, the cast and its characters
// and comics of similar art (the reading clubs are DemoClubActions'). What
// they change is kept for the life of the service, per account.
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QJsonDocument>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

// Longest reading map sent; later issues are cut off.
constexpr int kMapIssues = 400;
constexpr int kSimilarArt = 12;
// The account id, or 0 for a guest. The handlers below test for 0 to ask for a sign-in or to leave
// out personal data.
int userOf(const ActionContext& ctx) {
    return ctx.user() ? ctx.session.userId : 0;
}

// Null when the parameter names no comic of the catalog; callers answer with missingComic().
const DemoComic* comicParam(const ActionContext& ctx, const QString& key) {
    return ctx.service.catalog().comic(replies::idParam(ctx, key));
}

HttpReply missingComic() {
    return replies::notFound(u"This comic doesn’t exist or was removed."_s);
}

// Marks a read position without moving the reader's resume point: the mark
// is dated before anything read so far.
void setRead(DemoService& s, int user, const DemoIssue& issue, bool read) {
    // An issue opened before keeps its time, so marking it does not make it the latest. One never
    // opened is dated 20 years back. Unmarking records page 0 and does not remove the position.
    const auto old = s.reading().position(user, issue.id);
    const QDateTime at = old ? old->at : s.catalog().now().addYears(-20);
    s.reading().record(user, issue, read ? issue.pageCount : 0, at);
}

// The full set of read issues of a comic, so the client can replace its marks after a bulk change.
QJsonArray readIdsOf(DemoService& s, int user, int comicId) {
    QJsonArray ids;
    for (qint64 id : s.reading().readIds(s.catalog(), user, comicId))
        ids.append(id);
    return ids;
}

// Made-up friends, the same on every run: a friend sits at every 9th issue
// of comics with an even id.
QJsonArray friendsOf(const DemoComic& comic, qsizetype issueCount) {
    static const std::array names{u"Ann"_s, u"Bo"_s, u"Cyra"_s, u"Dario"_s};
    QJsonArray friends;
    if (comic.id % 2 != 0)
        return friends;
    // Positions are zero-based indexes into the issue list: 25 issues give Ann 2, Bo 11 and Cyra
    // 20, while a list of two or fewer has no friends. The names run out after four.
    for (qsizetype i = 2, k = 0; i < issueCount && k < qsizetype(names.size()); i += 9, ++k)
        friends.append(QJsonObject{{u"name"_s, names[size_t(k)]}, {u"position"_s, i}});
    return friends;
}

void registerPageActions(DemoService& service) {
    // Builds on the shared detail reply and adds what belongs to the account. Guests and failed
    // lookups get that reply unchanged.
    service.addAction(u"detail"_s, [](ActionContext& ctx) {
        HttpReply reply = catalogDetail(ctx);
        const int user = userOf(ctx);
        if (reply.status != 200 || !user)
            return reply;
        // The reply is already serialised, so its body is parsed again to add the personal fields.
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        const int comic = int(replies::idParam(ctx, u"id"_s));
        const DemoReading& reading = ctx.service.reading();
        body.insert(u"saved"_s, reading.bookmarks(user).contains(comic));
        const QString status = reading.status(user, comic);
        // The field is left out when the comic is on no list.
        if (!status.isEmpty())
            body.insert(u"reading_status"_s, status);
        return HttpReply::json(body);
    });

    service.addAction(u"bookmark"_s, [](ActionContext& ctx) {
        const int user = userOf(ctx);
        if (!user)
            return replies::signInNeeded(u"Sign in to save bookmarks."_s);
        const DemoComic* c = comicParam(ctx, u"id"_s);
        if (!c)
            return missingComic();
        // The request names the wanted state and does not flip the present one, so sending it
        // twice has the same result. Any value but "1" removes the bookmark.
        const bool saved = ctx.param(u"saved"_s) == u"1"_s;
        ctx.service.reading().setBookmarked(user, c->id, saved, ctx.service.catalog().now());
        return HttpReply::json({{u"saved"_s, saved}});
    });

    service.addAction(u"set_status"_s, [](ActionContext& ctx) {
        const int user = userOf(ctx);
        if (!user)
            return replies::signInNeeded(u"Sign in to use reading lists."_s);
        const DemoComic* c = comicParam(ctx, u"id"_s);
        if (!c)
            return missingComic();
        const QString status = ctx.param(u"status"_s);
        static const QStringList lists{u"reading"_s, u"planned"_s, u"completed"_s, u"dropped"_s};
        DemoReading& reading = ctx.service.reading();
        // "none" is not in the list of names, so it has to be handled before the check below. It
        // stores an empty status, which the detail action takes as being on no list.
        if (status == u"none"_s) {
            reading.setStatus(user, c->id, QString(), ctx.service.catalog().now());
            return HttpReply::json({});
        }
        if (!lists.contains(status))
            return replies::badRequest(u"Unknown reading list."_s);
        reading.setStatus(user, c->id, status, ctx.service.catalog().now());
        return HttpReply::json({{u"status"_s, status}});
    });

    // Marks one issue read or unread, and with upto=1 also those of the same comic with a lower
    // number. The direction comes from "read", so upto can clear a run of issues as well as fill
    // it.
    service.addAction(u"mark_read"_s, [](ActionContext& ctx) {
        const int user = userOf(ctx);
        if (!user)
            return replies::signInNeeded(u"Sign in to mark issues read."_s);
        DemoService& s = ctx.service;
        const DemoIssue* issue = s.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
        if (!issue)
            return replies::notFound(u"This issue doesn’t exist or was removed."_s);
        const bool read = ctx.param(u"read"_s) == u"1"_s;
        const bool upto = ctx.param(u"upto"_s) == u"1"_s;
        qint64 changed = 0;
        for (const DemoIssue* other : s.catalog().issuesOf(issue->comicId)) {
            // With upto, choosing number 5 takes 5 and all lower numbers; without it, only the
            // issue itself.
            if (other->id != issue->id && !(upto && other->number < issue->number))
                continue;
            // Issues already in the wanted state are skipped, so "changed" counts real changes and
            // their positions are not written again.
            if (s.reading().isRead(user, *other) != read) {
                setRead(s, user, *other, read);
                ++changed;
            }
        }
        return HttpReply::json(
            {{u"read_ids"_s, readIdsOf(s, user, issue->comicId)}, {u"changed"_s, changed}});
    });

    // Open to guests, who get no read marks and whose current issue comes from the request.
    service.addAction(u"progress_map"_s, [](ActionContext& ctx) {
        DemoService& s = ctx.service;
        const DemoComic* c = comicParam(ctx, u"comic_id"_s);
        if (!c)
            return missingComic();
        const int user = userOf(ctx);
        qint64 current = replies::idParam(ctx, u"guest_chapter"_s);
        // The account's own latest position wins over guest_chapter, which stays in use when the
        // account has read nothing of this comic.
        if (user) {
            if (const auto pos = s.reading().latestIn(s.catalog(), user, c->id))
                current = pos->chapterId;
        }
        const QList<const DemoIssue*> all = s.catalog().issuesOf(c->id);
        // Counted once for all saved pages, so each issue below needs just a lookup; issues
        // without saved pages give 0.
        QHash<qint64, qint64> saved; // issue -> pages saved
        for (const SavedPage& page : s.reading().savedPages(user))
            ++saved[page.chapterId];
        QJsonArray issues;
        for (qsizetype i = 0; i < all.size() && i < kMapIssues; ++i) {
            const DemoIssue* issue = all.at(i);
            issues.append(QJsonObject{{u"chapter_id"_s, issue->id},
                                      {u"label"_s, issue->label},
                                      {u"read"_s, user != 0 && s.reading().isRead(user, *issue)},
                                      {u"current"_s, issue->id == current},
                                      {u"saved"_s, saved.value(issue->id)}});
        }
        // Friends are placed by the length of the cut list, so no position points past the issues
        // sent.
        return HttpReply::json({{u"issues"_s, issues}, {u"friends"_s, friendsOf(*c, issues.size())}});
    });

    service.addAction(u"similar_art"_s, [](ActionContext& ctx) {
        DemoService& s = ctx.service;
        const DemoComic* c = comicParam(ctx, u"comic_id"_s);
        if (!c)
            return missingComic();
        // Nearest by hue, then saturation: the demo's stand-in for a look.
        QList<const DemoComic*> others;
        for (const DemoComic& other : s.catalog().comics()) {
            if (other.id != c->id)
                others.append(&other);
        }
        // Hue is a circle, so the shorter way round counts: 350 and 10 are 20 apart, which scores
        // 80. It is a weighted sum, not a strict order: a hue 10 off (40) beats an equal hue with
        // saturation 50 off.
        auto distance = [c](const DemoComic* o) {
            const int dh = std::abs(o->hue.hue() - c->hue.hue());
            return std::min(dh, 360 - dh) * 4 + std::abs(o->hue.saturation() - c->hue.saturation());
        };
        // A stable sort keeps catalog order between equal distances, so the list is the same on
        // each call.
        std::stable_sort(others.begin(), others.end(),
                         [&](const DemoComic* a, const DemoComic* b) { return distance(a) < distance(b); });
        return HttpReply::json({{u"items"_s, replies::comics(s, others.mid(0, kSimilarArt))}});
    });

    service.addAction(u"cast"_s, [](ActionContext& ctx) {
        const DemoComic* c = comicParam(ctx, u"comic_id"_s);
        if (!c)
            return missingComic();
        const qsizetype issues = c->issueIds.size();
        QJsonArray items;
        for (qsizetype k = 0; k < c->cast.size(); ++k) {
            const DemoCharacter& person = c->cast.at(k);
            // Earlier cast members appear more often: with 12 issues the counts run 12, 6, 4, 3.
            // Nobody falls below 1, even in a comic without issues.
            items.append(QJsonObject{{u"id"_s, person.id},
                                     {u"name"_s, person.name},
                                     {u"issues"_s, std::max<qsizetype>(1, issues / (k + 1))}});
        }
        return HttpReply::json({{u"items"_s, items}});
    });

    service.addAction(u"character"_s, [](ActionContext& ctx) {
        const DemoCatalog& cat = ctx.service.catalog();
        const qint64 id = replies::idParam(ctx, u"character_id"_s);
        // The comic is read from the character id by dropping its last two digits: 1203 belongs to
        // comic 12.
        const DemoComic* c = cat.comic(id / 100);
        const auto person = c ? std::find_if(c->cast.begin(), c->cast.end(),
                                             [id](const DemoCharacter& p) { return p.id == id; })
                              : QList<DemoCharacter>::const_iterator{};
        // The null test must come first: without a comic, person is a default iterator that may
        // not be compared.
        if (!c || person == c->cast.end())
            return replies::notFound(u"This character doesn’t exist or was removed."_s);
        const qsizetype k = person - c->cast.begin();
        QJsonArray issues;
        // The place in the cast sets the step: the first character is in every issue, the second
        // in indexes 0, 2, 4 and so on.
        for (qsizetype n = 0; n < c->issueIds.size(); n += k + 1) {
            const DemoIssue* issue = cat.issue(c->issueIds.at(n));
            if (!issue)
                continue;
            // Spreads the appearances over the pages: n = 4, k = 1 in a 20 page issue gives page
            // 6. The max avoids a division by zero for an issue without pages.
            const int page = 1 + int((n + k) % std::max(1, issue->pageCount));
            issues.append(QJsonObject{
                {u"chapter_id"_s, issue->id}, {u"label"_s, issue->label}, {u"pages"_s, QJsonArray{page}}});
        }
        return HttpReply::json({{u"name"_s, person->name}, {u"issues"_s, issues}});
    });
}

} // namespace

void registerDetailActions(DemoService& service) {
    registerPageActions(service);
}

} // namespace ludora::demo
