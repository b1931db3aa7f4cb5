// The reading clubs and the privacy actions of the demo service: a club with
// its members and issue threads, the posts of a thread, the analytics
// consent, the data export and account deletion. Everything is made up and
// held in memory.
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QHash>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

struct DemoPost {
    qint64 id = 0;
    int userId = 0; // 0: one of the made-up members
    QString name;
    QString body;
    bool spoiler = false;
    QDateTime created;
};

struct DemoClub {
    qint64 id = 0;
    QString name;
    int comicId = 0;
    bool ownedByDemo = false;
    QString invite;
    QStringList others; // the made-up members besides the demo reader
    QList<int> leftBy;  // accounts that left
    bool deleted = false;
};

// The clubs and posts of one service, kept as a child of it.
class ClubBook final : public QObject {
public:
    explicit ClubBook(DemoService& service) : QObject(&service) {
        const QList<DemoComic>& comics = service.catalog().comics();
        const int first = comics.isEmpty() ? 0 : comics[0].id;
        const int second = comics.size() > 1 ? comics[1].id : first;
        clubs.append({1,
                      u"Night Owls Reading Circle"_s,
                      first,
                      true,
                      u"OWL-4821"_s,
                      {u"Mira Okafor"_s, u"  "_s, u"Jonas Lind"_s},
                      {},
                      false});
        clubs.append({2,
                      u"Slow Burn Society"_s,
                      second,
                      false,
                      u"SLOW-0917"_s,
                      {u"Priya Raman"_s, u"Tomás Ferreira"_s},
                      {},
                      false});
    }

    DemoClub* club(qint64 id) {
        for (DemoClub& c : clubs) {
            if (c.id == id && !c.deleted)
                return &c;
        }
        return nullptr;
    }

    // The posts of one thread, seeded on first use.
    QList<DemoPost>& posts(const DemoClub& club, const DemoIssue& issue) {
        const QString key = QString::number(club.id) + u':' + QString::number(issue.id);
        auto it = threads.find(key);
        if (it != threads.end())
            return *it;
        QList<DemoPost> seeded;
        const QDateTime base = issue.released.isValid() ? issue.released : QDateTime::currentDateTimeUtc();
        const int count = issue.number % 3 == 0 ? 0 : 2 + issue.number % 3;
        for (int i = 0; i < count && !club.others.isEmpty(); ++i) {
            DemoPost p;
            p.id = ++lastPostId;
            p.name = club.others[i % club.others.size()].trimmed();
            p.body = i == 1 ? u"That last page <b>changed everything</b> — did anyone see it coming?"_s
                            : u"Issue %1 took its time, but the art on the rooftop chase is worth it."_s.arg(
                                  issue.label);
            p.spoiler = i == 1;
            p.created = base.addSecs(qint64(3600) * (i + 1));
            seeded.append(p);
        }
        return *threads.insert(key, seeded);
    }

    QList<DemoClub> clubs;
    QHash<QString, QList<DemoPost>> threads;
    QHash<int, bool> consent;
    qint64 lastPostId = 5000;
};

ClubBook& book(DemoService& service) {
    auto* b = service.findChild<ClubBook*>(QString(), Qt::FindDirectChildrenOnly);
    return b ? *b : *new ClubBook(service);
}

const QString kNoClub = u"This club doesn’t exist or you’re not a member."_s;

// The demo reader belongs to both clubs (until leaving); others to none.
bool isMember(const DemoService& service, const DemoClub& club, int userId) {
    return userId == service.demoUserId() && !club.leftBy.contains(userId);
}

// Threads open on issues the reader has reached: the first two always, and
// any they have a position in.
bool threadOpen(DemoService& service, int userId, const DemoIssue& issue) {
    return issue.number <= 2 || service.reading().position(userId, issue.id).has_value();
}

QJsonObject postJson(const DemoPost& p, const DemoIssue& issue, int userId) {
    return {{u"id"_s, p.id},
            {u"name"_s, p.name},
            {u"body"_s, p.body},
            {u"spoiler"_s, p.spoiler},
            {u"ahead"_s, false},
            {u"issue"_s, QJsonObject{{u"id"_s, issue.id}, {u"label"_s, issue.label}}},
            {u"created_at"_s, replies::timeText(p.created)},
            {u"can_delete"_s, p.userId != 0 && p.userId == userId}};
}

struct ClubCall {
    DemoClub* club = nullptr;
    const Account* user = nullptr;
    std::optional<HttpReply> refusal;
};

ClubCall clubCall(ActionContext& ctx, const QString& signInText) {
    ClubCall call;
    call.user = ctx.user();
    if (!call.user) {
        call.refusal = replies::signInNeeded(signInText);
        return call;
    }
    call.club = book(ctx.service).club(replies::idParam(ctx, u"club_id"_s));
    if (!call.club || !isMember(ctx.service, *call.club, call.user->id))
        call.refusal = replies::notFound(kNoClub);
    return call;
}

const DemoIssue* threadIssue(ActionContext& ctx, const DemoClub& club) {
    const DemoIssue* issue = ctx.service.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    return issue && issue->comicId == club.comicId ? issue : nullptr;
}

HttpReply club(ActionContext& ctx) {
    ClubCall call = clubCall(ctx, u"Sign in to see this club."_s);
    if (call.refusal)
        return *call.refusal;
    DemoService& s = ctx.service;
    const DemoClub& c = *call.club;
    const DemoComic* comic = s.catalog().comic(c.comicId);
    QJsonArray members;
    members.append(QJsonObject{{u"name"_s, call.user->name}, {u"you"_s, true}, {u"issue"_s, 2}});
    for (qsizetype i = 0; i < c.others.size(); ++i) {
        QJsonObject m{{u"name"_s, c.others[i]}, {u"you"_s, false}};
        if (i % 2 == 0)
            m.insert(u"issue"_s, QString::number(i + 3));
        members.append(m);
    }
    QJsonArray threads;
    ClubBook& b = book(s);
    if (comic) {
        for (qint64 id : comic->issueIds.mid(0, 8)) {
            const DemoIssue* issue = s.catalog().issue(id);
            if (!issue)
                continue;
            const bool open = threadOpen(s, call.user->id, *issue);
            QJsonObject t{{u"label"_s, issue->label},
                          {u"posts"_s, b.posts(c, *issue).size()},
                          {u"chapter_id"_s, issue->id}};
            if (open)
                t.insert(u"open"_s, true);
            threads.append(t);
        }
    }
    return HttpReply::json({{u"id"_s, c.id},
                            {u"name"_s, c.name},
                            {u"title"_s, comic ? comic->title : QString()},
                            {u"comic_id"_s, c.comicId},
                            {u"owner"_s, c.ownedByDemo},
                            {u"invite"_s, c.invite},
                            {u"members"_s, members},
                            {u"threads"_s, threads}});
}

HttpReply clubLeave(ActionContext& ctx) {
    ClubCall call = clubCall(ctx, u"Sign in to manage your clubs."_s);
    if (call.refusal)
        return *call.refusal;
    if (call.club->ownedByDemo)
        call.club->deleted = true;
    else
        call.club->leftBy.append(call.user->id);
    return HttpReply::json({{u"ok"_s, true}});
}

HttpReply clubPosts(ActionContext& ctx) {
    ClubCall call = clubCall(ctx, u"Sign in to see this club."_s);
    if (call.refusal)
        return *call.refusal;
    const DemoIssue* issue = threadIssue(ctx, *call.club);
    if (!issue)
        return replies::notFound(u"This issue isn’t part of the club’s comic."_s);
    if (!threadOpen(ctx.service, call.user->id, *issue))
        return HttpReply::error(403, u"Read this issue to open its thread."_s, u"THREAD_LOCKED"_s);
    QJsonArray items;
    for (const DemoPost& p : book(ctx.service).posts(*call.club, *issue))
        items.append(postJson(p, *issue, call.user->id));
    return HttpReply::json({{u"items"_s, items}});
}

HttpReply clubPost(ActionContext& ctx) {
    ClubCall call = clubCall(ctx, u"Sign in to post in this club."_s);
    if (call.refusal)
        return *call.refusal;
    const DemoIssue* issue = threadIssue(ctx, *call.club);
    if (!issue)
        return replies::notFound(u"This issue isn’t part of the club’s comic."_s);
    if (!threadOpen(ctx.service, call.user->id, *issue))
        return HttpReply::error(403, u"Read this issue to open its thread."_s, u"THREAD_LOCKED"_s);
    const QString body = ctx.param(u"body"_s).trimmed();
    if (body.size() < 2)
        return replies::badRequest(u"Write at least 2 characters."_s);
    ClubBook& b = book(ctx.service);
    QList<DemoPost>& list = b.posts(*call.club, *issue);
    DemoPost p;
    p.id = ++b.lastPostId;
    p.userId = call.user->id;
    p.name = call.user->name;
    p.body = body;
    p.created = QDateTime::currentDateTimeUtc();
    list.append(p);
    QJsonArray items;
    for (const DemoPost& each : std::as_const(list))
        items.append(postJson(each, *issue, call.user->id));
    return HttpReply::json({{u"ok"_s, true}, {u"items"_s, items}});
}

HttpReply clubPostDelete(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in to manage your posts."_s);
    const qint64 id = replies::idParam(ctx, u"post_id"_s);
    for (QList<DemoPost>& list : book(ctx.service).threads) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].id != id)
                continue;
            if (list[i].userId != user->id)
                return HttpReply::error(403, u"You can only remove your own posts."_s, u"FORBIDDEN"_s);
            list.removeAt(i);
            return HttpReply::json({{u"ok"_s, true}});
        }
    }
    return replies::notFound(u"That post isn’t there any more."_s);
}

HttpReply consent(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in to change your privacy choices."_s);
    const QString value = ctx.param(u"value"_s);
    if (value != u"yes"_s && value != u"no"_s)
        return replies::badRequest(u"Choose yes or no."_s);
    book(ctx.service).consent[user->id] = value == u"yes"_s;
    return HttpReply::json({{u"ok"_s, true}, {u"consent"_s, value == u"yes"_s}});
}

// The account's data, as the service would hand it over: never a password,
// hash, token or session.
HttpReply exportData(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in to download your data."_s);
    DemoService& s = ctx.service;
    const DemoCatalog& cat = s.catalog();
    QJsonArray history;
    QJsonArray library;
    for (const DemoComic& comic : cat.comics()) {
        const auto pos = s.reading().latestIn(cat, user->id, comic.id);
        if (!pos)
            continue;
        library.append(QJsonObject{{u"comic_id"_s, comic.id}, {u"title"_s, comic.title}});
        history.append(QJsonObject{{u"comic_id"_s, comic.id},
                                   {u"chapter_id"_s, pos->chapterId},
                                   {u"page"_s, pos->page},
                                   {u"read_at"_s, replies::timeText(pos->at)}});
    }
    QJsonArray comments;
    for (const QList<DemoPost>& list : std::as_const(book(s).threads)) {
        for (const DemoPost& p : list) {
            if (p.userId == user->id)
                comments.append(
                    QJsonObject{{u"body"_s, p.body}, {u"created_at"_s, replies::timeText(p.created)}});
        }
    }
    const QJsonObject account{{u"id"_s, user->id}, {u"name"_s, user->name}, {u"email"_s, user->email}};
    const QJsonObject data{
        {u"account"_s, account},          {u"library"_s, library},
        {u"history"_s, history},          {u"comments"_s, comments},
        {u"saved_pages"_s, QJsonArray()}, {u"consent"_s, book(s).consent.value(user->id, false)}};
    return HttpReply::json({{u"ok"_s, true}, {u"export"_s, data}});
}

HttpReply deleteAccount(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in again to delete your account."_s);
    DemoService& s = ctx.service;
    if (!s.checkPassword(user->email, ctx.param(u"password"_s)))
        return HttpReply::error(403, u"That password isn’t right."_s, u"BAD_PASSWORD"_s);
    s.removeAccount(user->id);
    ctx.session.userId = 0;
    ctx.session.csrf = DemoService::randomToken();
    return HttpReply::json({{u"ok"_s, true}, {u"csrf"_s, ctx.session.csrf}, {u"user"_s, QJsonValue::Null}});
}

} // namespace

void registerClubActions(DemoService& service) {
    book(service);
    service.addAction(u"club"_s, club);
    service.addAction(u"club_leave"_s, clubLeave);
    service.addAction(u"club_posts"_s, clubPosts);
    service.addAction(u"club_post"_s, clubPost);
    service.addAction(u"club_post_delete"_s, clubPostDelete);
    service.addAction(u"consent"_s, consent);
    service.addAction(u"export"_s, exportData);
    service.addAction(u"delete_account"_s, deleteAccount);
}

} // namespace ludora::demo
