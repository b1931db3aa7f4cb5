// The reading clubs and the privacy actions of the demo service: the clubs
// of a comic, starting and joining one, a club with its members and issue
// threads, the posts of a thread, the analytics consent, the data export and
// account deletion. Everything is made up and held in memory; the comic page
// and the club screen read the same clubs.
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QHash>
#include <QJsonArray>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

// Counted in user-perceived characters by firstCharacters(), not in QChars. A longer name is cut,
// not refused.
constexpr int kClubNameCharacters = 60;

// One post of a club thread. The name is copied in when the post is made, so it can be shown
// without looking up an account. An account id of 0 also keeps a made-up post from being deleted
// by a reader.
struct DemoPost {
    qint64 id = 0;
    int userId = 0; // 0: one of the made-up members
    QString name;
    QString body;
    bool spoiler = false;
    QDateTime created;
};

// A club stays in the list after its owner leaves and only gets the deleted flag, so its id isn't
// given out again. Lookups therefore have to test the flag themselves.
struct DemoClub {
    qint64 id = 0;
    QString name;
    int comicId = 0;
    int ownerId = 0; // 0: one of the made-up members
    QString invite;
    QList<int> members; // accounts, in the order they joined
    QStringList others; // made-up members besides the accounts
    bool deleted = false;
};

// An invite code as the comic page sends it: letters and digits only, upper
// case, so "OWL-4821" is joined with "OWL4821".
QString normalisedInvite(const QString& code) {
    QString out;
    for (const QChar c : code) {
        // Hyphens and spaces fall out here, and both sides of a comparison pass through this
        // function. A code made only of such signs becomes empty, which clubWithInvite() has to
        // refuse.
        if (c.isLetterOrNumber())
            out += c.toUpper();
    }
    return out;
}

// The first `count` user-perceived characters.
QString firstCharacters(const QString& text, int count) {
    // Cutting at grapheme boundaries keeps a letter together with its combining accent, and a
    // joined emoji whole, where a cut by QChar could split them.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count && end >= 0 && end < text.size(); ++i)
        end = finder.toNextBoundary();
    // toNextBoundary() gives -1 when there is no further boundary, and the whole text is returned
    // then. Otherwise end is the QChar position after the last character kept.
    return end < 0 ? text : text.left(end);
}

// The clubs and posts of one service, kept as a child of it.
class ClubBook final : public QObject {
public:
    // The service becomes the QObject parent and so deletes the book along with itself. The
    // constructor reads the catalog and the demo account's id, so both must be ready before a book
    // is built.
    explicit ClubBook(DemoService& service) : QObject(&service) {
        const QList<DemoComic>& comics = service.catalog().comics();
        const int first = comics.isEmpty() ? 0 : comics[0].id;
        // With a single comic both clubs belong to it. With an empty catalog both get comic id 0.
        const int second = comics.size() > 1 ? comics[1].id : first;
        const int demo = service.demoUserId();
        // One the demo reader owns, one it joined.
        clubs.append({1,
                      u"Night Owls Reading Circle"_s,
                      first,
                      demo,
                      u"OWL-4821"_s,
                      {demo},
                      {u"Mira Okafor"_s, u"  "_s, u"Jonas Lind"_s},
                      false});
        // Owner 0 matches no signed-in account, so when the demo reader leaves this club only the
        // membership goes. Leaving the first club, which they own, deletes it.
        clubs.append({2,
                      u"Slow Burn Society"_s,
                      second,
                      0,
                      u"SLOW-0917"_s,
                      {demo},
                      {u"Priya Raman"_s, u"Tomás Ferreira"_s},
                      false});
    }

    // Gives a pointer into the list, so that callers can change the club in place. Appending to
    // clubs may move the elements; don't keep the pointer across that.
    DemoClub* club(qint64 id) {
        for (DemoClub& c : clubs) {
            if (c.id == id && !c.deleted)
                return &c;
        }
        return nullptr;
    }

    // The posts of one thread, seeded on first use.
    QList<DemoPost>& posts(const DemoClub& club, const DemoIssue& issue) {
        // The colon keeps pairs apart: club 1 with issue 23 gives "1:23", and club 12 with issue 3
        // gives "12:3". Without it both would be "123".
        const QString key = QString::number(club.id) + u':' + QString::number(issue.id);
        auto it = threads.find(key);
        // A thread that exists is returned even if it is empty, so posts that were deleted don't
        // come back through seeding.
        if (it != threads.end())
            return *it;
        QList<DemoPost> seeded;
        const QDateTime base = issue.released.isValid() ? issue.released : QDateTime::currentDateTimeUtc();
        // Issues 3, 6, 9 and so on start with an empty thread. The others get 2 plus the
        // remainder: three posts for issue 1, four for issue 2, three again for issue 4.
        const int count = issue.number % 3 == 0 ? 0 : 2 + issue.number % 3;
        for (int i = 0; i < count && !club.others.isEmpty(); ++i) {
            DemoPost p;
            // One counter serves the threads of all clubs, so a post id is unique within the book
            // and clubPostDelete() can find a post by id alone. The first post gets 5001.
            p.id = ++lastPostId;
            // Authors repeat when there are more posts than made-up members: four posts in a club
            // with three go to members 0, 1, 2 and 0. The blank name in the first club becomes an
            // empty one here.
            p.name = club.others[i % club.others.size()].trimmed();
            p.body = i == 1 ? u"That last page <b>changed everything</b> — did anyone see it coming?"_s
                            : u"Issue %1 took its time, but the art on the rooftop chase is worth it."_s.arg(
                                  issue.label);
            // The second post is the spoiler, and its body holds a literal tag, so a seeded thread
            // gives a screen both cases to show.
            p.spoiler = i == 1;
            // Posts are an hour apart, the first one hour after the release, so they stand in the
            // list in order of time.
            p.created = base.addSecs(qint64(3600) * (i + 1));
            seeded.append(p);
        }
        // The reference points into the hash. Seeding another thread may move the entries, so use
        // it before calling posts() for a different one.
        return *threads.insert(key, seeded);
    }

    DemoClub* clubWithInvite(const QString& code) {
        const QString wanted = normalisedInvite(code);
        for (DemoClub& c : clubs) {
            // An empty code must match nothing, or a club whose own code normalises to nothing
            // would be joined by sending none.
            if (!wanted.isEmpty() && !c.deleted && normalisedInvite(c.invite) == wanted)
                return &c;
        }
        return nullptr;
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

// The same text answers an unknown club and one the reader doesn't belong to, so the reply doesn't
// tell the two apart.
const QString kNoClub = u"This club doesn’t exist or you’re not a member."_s;

bool isMember(const DemoClub& club, int userId) {
    return club.members.contains(userId);
}

// Members that are accounts (a deleted account is gone) and the made-up ones.
qsizetype memberCount(const DemoService& service, const DemoClub& club) {
    qsizetype count = club.others.size();
    // Removing an account leaves its id in the member lists. The lookup drops such ids from the
    // count, just as club() leaves them out of the member list.
    for (int id : club.members)
        count += service.account(id) ? 1 : 0;
    return count;
}

// The short form of a club, shared by the replies that list, create and join one, so that the
// client can treat all three alike.
QJsonObject clubItemJson(const DemoService& service, const DemoClub& club) {
    return {{u"id"_s, club.id}, {u"name"_s, club.name}, {u"members"_s, memberCount(service, club)}};
}

// Threads open on issues the reader has reached: the first two always, and
// any they have a position in.
bool threadOpen(DemoService& service, int userId, const DemoIssue& issue) {
    // Issues 1 and 2 open without any position, which gives a new member somewhere to write. From
    // issue 3 on, the reader needs a saved position in that very issue; one in a later issue
    // doesn't open it.
    return issue.number <= 2 || service.reading().position(userId, issue.id).has_value();
}

// Both parts of "can_delete" are needed. Made-up posts have user id 0, and the first test keeps
// them fixed even if the function were called with 0 for the reader.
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

// Carries the outcome of clubCall(). If refusal is set, the handler must return it and leave the
// pointers alone; if it isn't, both club and user are non-null.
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
    // The null test has to stand first, since isMember() takes the club by reference.
    if (!call.club || !isMember(*call.club, call.user->id))
        call.refusal = replies::notFound(kNoClub);
    return call;
}

const DemoIssue* threadIssue(ActionContext& ctx, const DemoClub& club) {
    const DemoIssue* issue = ctx.service.catalog().issue(replies::idParam(ctx, u"chapter_id"_s));
    // An issue of another comic is treated like an unknown one. Without this a club could gain
    // threads on issues that have nothing to do with it.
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
    for (int id : c.members) {
        const Account* member = s.account(id);
        if (!member)
            continue;
        QJsonObject m{{u"name"_s, member->name}, {u"you"_s, id == call.user->id}};
        // How far a member has read is added only when there is a position and its issue can be
        // found. Otherwise the "issue" key is missing, not empty.
        if (const auto pos = s.reading().latestIn(s.catalog(), id, c.comicId)) {
            if (const DemoIssue* issue = s.catalog().issue(pos->chapterId))
                m.insert(u"issue"_s, issue->label);
        }
        members.append(m);
    }
    for (qsizetype i = 0; i < c.others.size(); ++i) {
        QJsonObject m{{u"name"_s, c.others[i]}, {u"you"_s, false}};
        // Every second made-up member gets a place in the comic: in the first club, index 0 is at
        // "3" and index 2 at "5", while index 1 has none. The reply thus holds both kinds of
        // member.
        if (i % 2 == 0)
            m.insert(u"issue"_s, QString::number(i + 3));
        members.append(m);
    }
    QJsonArray threads;
    ClubBook& b = book(s);
    if (comic) {
        // Only the first eight issues are listed. mid() copes with a shorter list, so a comic with
        // three issues gives three threads.
        for (qint64 id : comic->issueIds.mid(0, 8)) {
            const DemoIssue* issue = s.catalog().issue(id);
            if (!issue)
                continue;
            const bool open = threadOpen(s, call.user->id, *issue);
            // Asking for the number of posts seeds a thread that wasn't opened before. Viewing a
            // club therefore creates its threads and uses up post ids, for locked threads as well.
            QJsonObject t{{u"label"_s, issue->label},
                          {u"posts"_s, b.posts(c, *issue).size()},
                          {u"chapter_id"_s, issue->id}};
            // The key is left out for a locked thread instead of being sent as false.
            if (open)
                t.insert(u"open"_s, true);
            threads.append(t);
        }
    }
    return HttpReply::json({{u"id"_s, c.id},
                            {u"name"_s, c.name},
                            {u"title"_s, comic ? comic->title : QString()},
                            {u"comic_id"_s, c.comicId},
                            {u"owner"_s, c.ownerId == call.user->id},
                            {u"invite"_s, c.invite},
                            {u"members"_s, members},
                            {u"threads"_s, threads}});
}

HttpReply clubLeave(ActionContext& ctx) {
    ClubCall call = clubCall(ctx, u"Sign in to manage your clubs."_s);
    if (call.refusal)
        return *call.refusal;
    // When the owner leaves, the club ends for everyone: club() and clubWithInvite() pass over it
    // from then on. Any other member only drops out of the list and can join again with the code.
    if (call.club->ownerId == call.user->id)
        call.club->deleted = true;
    else
        call.club->members.removeAll(call.user->id);
    return HttpReply::json({{u"ok"_s, true}});
}

HttpReply clubsOfComic(ActionContext& ctx) {
    DemoService& s = ctx.service;
    const DemoComic* comic = s.catalog().comic(replies::idParam(ctx, u"comic_id"_s));
    if (!comic)
        return replies::notFound(u"This comic doesn’t exist or was removed."_s);
    QJsonArray items;
    // as_const keeps the loop from detaching, and so copying, the shared list. The flag has to be
    // tested here because this loop doesn't go through ClubBook::club().
    for (const DemoClub& c : std::as_const(book(s).clubs)) {
        if (c.comicId == comic->id && !c.deleted)
            items.append(clubItemJson(s, c));
    }
    return HttpReply::json({{u"items"_s, items}});
}

HttpReply clubCreate(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in to start a reading club."_s);
    DemoService& s = ctx.service;
    const DemoComic* comic = s.catalog().comic(replies::idParam(ctx, u"comic_id"_s));
    if (!comic)
        return replies::notFound(u"This comic doesn’t exist or was removed."_s);
    const QString name = ctx.param(u"name"_s).trimmed();
    if (name.isEmpty())
        return replies::badRequest(u"Give the club a name."_s);
    ClubBook& b = book(s);
    DemoClub club;
    // New clubs are appended with a rising id and none are taken out, so the last one holds the
    // highest id. The first club made after the two seeded ones gets 3.
    club.id = b.clubs.isEmpty() ? 1 : b.clubs.last().id + 1;
    club.name = firstCharacters(name, kClubNameCharacters);
    club.comicId = comic->id;
    club.ownerId = user->id;
    // Derived from the id, so a run that repeats the same steps gives the same codes. Club 3 gives
    // 23757 and "CLUB23757"; club 13 gives 102947, cut to 2947 and padded to "CLUB02947".
    club.invite = u"CLUB"_s + QString::number(club.id * 7919 % 100000).rightJustified(5, u'0');
    club.members.append(user->id);
    b.clubs.append(club);
    QJsonObject reply = clubItemJson(s, club);
    reply.insert(u"invite"_s, club.invite);
    return HttpReply::json(reply);
}

HttpReply clubJoin(ActionContext& ctx) {
    const Account* user = ctx.user();
    if (!user)
        return replies::signInNeeded(u"Sign in to join a reading club."_s);
    DemoClub* club = book(ctx.service).clubWithInvite(ctx.param(u"invite"_s));
    if (!club)
        return replies::notFound(u"No club has this invite code."_s);
    // Joining twice adds no second entry, which would be counted twice in memberCount(). The reply
    // is the same as for a first join.
    if (!club->members.contains(user->id))
        club->members.append(user->id);
    return HttpReply::json(clubItemJson(ctx.service, *club));
}

HttpReply clubPosts(ActionContext& ctx) {
    ClubCall call = clubCall(ctx, u"Sign in to see this club."_s);
    if (call.refusal)
        return *call.refusal;
    const DemoIssue* issue = threadIssue(ctx, *call.club);
    if (!issue)
        return replies::notFound(u"This issue isn’t part of the club’s comic."_s);
    // A locked thread answers 403 with its own code, so a client can tell "read on first" from an
    // issue that doesn't belong here, which is a 404.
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
    // This seeds the thread if needed, and must happen before the new post takes its id. The
    // seeded posts then have the lower ids and stand first.
    QList<DemoPost>& list = b.posts(*call.club, *issue);
    DemoPost p;
    p.id = ++b.lastPostId;
    p.userId = call.user->id;
    p.name = call.user->name;
    p.body = body;
    p.created = QDateTime::currentDateTimeUtc();
    list.append(p);
    // The whole thread goes back, not only the new post, so the client can redraw it without a
    // second request.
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
    // The request names no club or issue, so all threads created so far are searched. The loop
    // works on references, because the post is removed from the stored list itself.
    for (QList<DemoPost>& list : book(ctx.service).threads) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].id != id)
                continue;
            // Made-up posts have user id 0 and so are refused here too.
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
    // Held per account id. An account that never answered has no entry, and exportData() reads
    // that as false.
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
        // Library and history both come from the reader's latest position in each comic. A comic
        // gives one entry in each list, or none if it was never opened.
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
    // The "comments" in the export are gathered from the club threads, matched by account id and
    // not by name.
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
    // The account object may be gone after this call, so user isn't used below it.
    s.removeAccount(user->id);
    // The session itself goes on, now as a guest's. Its new token is sent in the reply, so that
    // the client can replace the one it holds.
    ctx.session.userId = 0;
    ctx.session.csrf = DemoService::randomToken();
    return HttpReply::json({{u"ok"_s, true}, {u"csrf"_s, ctx.session.csrf}, {u"user"_s, QJsonValue::Null}});
}

} // namespace

// Ties each action name a client may send to its handler.
void registerClubActions(DemoService& service) {
    book(service);
    service.addAction(u"clubs"_s, clubsOfComic);
    service.addAction(u"club_create"_s, clubCreate);
    service.addAction(u"club_join"_s, clubJoin);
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
