/*
 * Gathers the Home tab's state from separate service requests, where each loader writes its own
 * fields and then emits changed(). A full load() waits for the session, starts five side loads,
 * asks for the front page and ends once all of them have ended. Any co_await may outlive the model
 * or the signed-in account, so the loaders keep a QPointer to the model, and those that carry
 * account data compare userId() from before and after the wait. refreshIfStale() and
 * homeSelected() use the start time of the last full load to choose between load() and a lighter
 * reload.
 */
#include "catalog/HomeModel.h"

#include "catalog/HomeShell.h"
#include "service/Api.h"
#include "service/Box.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/PageImages.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The smallest possible time, so a reading without a usable date sorts behind every dated one and
// never replaces an entry already in the table.
constexpr qint64 kDistantPast = std::numeric_limits<qint64>::min();

// "2024-05-01T10:20:30+02:00" and "2024-05-01 10:20:30.5" read by their
// first 19 characters; anything else is the distant past.
qint64 accountReadTime(const QString& readAt) {
    QString text = readAt.left(19);
    // With the cut above, both spellings reach serverDate() in one form:
    // "2024-05-01T10:20:30+02:00" becomes "2024-05-01 10:20:30".
    text.replace(u'T', u' ');
    const QDateTime date = serverDate(text);
    return date.isValid() ? date.toMSecsSinceEpoch() : kDistantPast;
}

} // namespace

// The Api is held by a plain pointer and has to outlive the model, while the shell and the cache
// are QPointers that turn null when their objects go. Nothing is requested until a load is called.
HomeModel::HomeModel(Api& api, HomeShell* shell, QObject* parent, ImageCache* cache)
    : QObject(parent), m_api(&api), m_shell(shell), m_cache(cache) {}

HomeModel::~HomeModel() = default;

// An empty function brings the wall clock back, since now() tests it on every call.
void HomeModel::setClock(Clock clock) {
    m_clock = std::move(clock);
}

QDateTime HomeModel::now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

// 0 stands for signed out. The loaders also use the number as a mark of the session: a different
// value after a wait means the reply belongs to someone else.
qint64 HomeModel::userId() const {
    return m_api->user() ? jsonInt(*m_api->user(), "id", 0) : 0;
}

// Emits nothing by itself; callers set their other fields too and then publish once, so listeners
// never see a half-applied change.
void HomeModel::setLoading(bool loading) {
    m_loading = loading;
}

void HomeModel::publish() {
    Q_EMIT changed();
}

QStringList HomeModel::topGenres() const {
    return topGenres({&m_featured, &m_popular, &m_latest});
}

// Counts a genre once per comic and list, so a comic found in both popular and latest weighs
// twice. With Action 3, Drama 2, Comedy 2 and a count of 2, the result is Action, Comedy.
QStringList HomeModel::topGenres(const QList<const QList<Comic>*>& lists, int count) {
    QHash<QString, int> counts;
    for (const QList<Comic>* list : lists) {
        for (const Comic& comic : *list) {
            for (const QString& genre : comic.genres)
                ++counts[genre];
        }
    }
    QStringList names = counts.keys();
    // QHash gives its keys in no fixed order, so without the comparison by name genres with equal
    // counts could change places from one call to the next.
    std::sort(names.begin(), names.end(), [&counts](const QString& a, const QString& b) {
        const int ca = counts.value(a);
        const int cb = counts.value(b);
        return ca != cb ? ca > cb : a < b;
    });
    return names.mid(0, count);
}

QCoro::Task<> HomeModel::load() {
    QPointer<HomeModel> self(this);
    // Noted at the start and not at the reply, so a refresh arriving while this load is still
    // waiting counts as fresh and does not start a second full load.
    m_lastLoad = now();
    setLoading(true);
    // Loads can overlap when the account changes during one; the count lets a reply that is
    // discarded know whether another load is still to come.
    ++m_fullLoads;
    publish();
    // The side loads read the flags and the signed-in user at once, so the
    // session comes first (at start it may still be restoring).
    if (!m_api->ready()) {
        QCoro::Task<> session = m_api->bootstrap(false);
        // A failure is told by the front page's own request.
        const OwnedReply started = co_await ownedStep(this, std::move(session));
        if (started.dropped())
            co_return;
    }
    // Read only after the session is restored. Taken earlier it could be 0, and the restored
    // account would then look like a change of account and the front page would be discarded.
    const qint64 user = userId();

    // The side loads start first and apply their own results as they come.
    QCoro::Task<> continueLoad = loadContinue();
    // A QCoro task runs as soon as it is called, up to its first real wait, so these requests are
    // under way before the front page is asked for. The task objects are kept only to be awaited
    // at the end.
    QCoro::Task<> updatesLoad = loadUpdates();
    QCoro::Task<> panelLoad = loadPanelAndMoods();
    QCoro::Task<> collectionsLoad = loadCollections();
    QCoro::Task<> ratedLoad = loadRated();
    const Params none;
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::home, none);
    if (self) {
        --m_fullLoads;
        if (userId() != user) {
            // The front page carries the reading positions of the account
            // that asked; the load the change of account started fills it.
            if (m_fullLoads == 0) {
                // Only the last outstanding load ends the loading state here. If a load for user 7
                // is overtaken by one for user 9, the count is 2; the reply for 7 lowers it to 1
                // and the indicator stays on for 9.
                setLoading(false);
                m_loadedOnce = true;
                publish();
            }
        } else if (answer.reply) {
            const QJsonObject& reply = *answer.reply;
            m_featured = parseComics(reply.value(u"featured"_s));
            const std::optional<QJsonObject> popular = jsonDict(reply, "popular");
            // A reply without "popular" or "week" yields an empty object, which leaves an empty
            // popular list and no origin.
            const QJsonObject week =
                popular ? jsonDict(*popular, "week").value_or(QJsonObject()) : QJsonObject();
            m_popular = parseComics(week.value(u"items"_s));
            m_popularOrigin = jsonString(week, "origin");
            m_latest = parseComics(reply.value(u"latest"_s));
            m_offline = jsonBool(reply, "offline", false);
            m_error.reset();
            setLoading(false);
            m_loadedOnce = true;
            publish();
        } else if (answer.error) {
            const QString message = answer.error->localizedDescription();
            // The error takes the page only when there is nothing to show; otherwise the old lists
            // stay and a toast offers the retry.
            if (isEmpty()) {
                m_error = message;
            } else if (m_shell) {
                // The toast may outlast the model, hence the captured QPointer and the test before
                // it is used.
                m_shell->showRetryToast(message, [self] {
                    if (self)
                        self->retryLoad();
                });
            }
            setLoading(false);
            m_loadedOnce = true;
            publish();
        }
    }
    // The side loads already run next to each other, so the order of these waits does not matter
    // and the total is that of the slowest. Only local tasks are touched here, which holds even if
    // the model is gone.
    co_await std::move(continueLoad);
    co_await std::move(updatesLoad);
    co_await std::move(panelLoad);
    co_await std::move(collectionsLoad);
    co_await std::move(ratedLoad);
}

QCoro::Task<> HomeModel::refreshIfStale() {
    const QDateTime at = now();
    // An invalid time means no load has started yet. It needs its own test because msecsTo()
    // returns 0 for an invalid date, which would pass for fresh. Exactly 15000 ms still counts as
    // fresh; 15001 does not.
    if (!m_lastLoad.isValid() || m_lastLoad.msecsTo(at) > kRefreshStaleSecs * 1000) {
        co_await load();
        co_return;
    }
    // Both are started before either is awaited, so the two requests overlap.
    QCoro::Task<> continueLoad = loadContinue();
    QCoro::Task<> updatesLoad = loadUpdates();
    co_await std::move(continueLoad);
    co_await std::move(updatesLoad);
}

QCoro::Task<> HomeModel::homeSelected() {
    const QDateTime at = now();
    // A return after 120 s reloads only continue reading; after 301 s it reloads everything.
    if (!m_lastLoad.isValid() || m_lastLoad.msecsTo(at) > kTabStaleSecs * 1000)
        co_await load();
    else
        co_await loadContinue();
}

QList<Comic> HomeModel::mergeContinue(const QList<LocalHistory::Entry>& local,
                                      const std::optional<QList<Comic>>& account) {
    struct Dated {
        Comic comic;
        qint64 at = kDistantPast;
        int order = 0; // first seen, for a stable result among equal times
    };
    QHash<qint64, Dated> table;
    int order = 0;
    for (const LocalHistory::Entry& entry : local) {
        // An entry without a chapter has no place to continue from.
        if (entry.chapterId <= 0)
            continue;
        Comic comic(entry.id, entry.title, entry.cover);
        comic.rating = entry.rating;
        comic.votes = entry.votes;
        comic.chapterId = entry.chapterId;
        comic.pageNo = entry.pageNo;
        comic.pageCount = entry.pageCount;
        comic.issueLabel = entry.issueLabel;
        comic.note = u"On this computer"_s;
        // Compared directly with the milliseconds since 1970 that accountReadTime() gives, with no
        // conversion in between.
        const auto at = qint64(entry.updatedAt);
        // The history is newest first, yet a stray older copy of a comic
        // must not take the place of its newest reading.
        const auto it = table.constFind(comic.id);
        if (it != table.constEnd() && it->at >= at)
            continue;
        table.insert(comic.id, Dated{comic, at, order++});
    }
    if (account) {
        for (Comic comic : *account) {
            const qint64 at = accountReadTime(comic.readAt);
            const auto it = table.constFind(comic.id);
            // On equal times the local entry stays, because it was inserted first. A local reading
            // at 1000 beats an account reading at 1000 and keeps its "On this computer" note; one
            // at 1001 from the account replaces it.
            if (it != table.constEnd() && it->at >= at)
                continue;
            comic.note = u"Synced with your account"_s;
            table.insert(comic.id, Dated{comic, at, order++});
        }
    }
    QList<Dated> entries = table.values();
    // The table's values come in no fixed order. Each inserted entry has its own order number, so
    // this comparison leaves no ties and the result is repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const Dated& a, const Dated& b) { return a.at != b.at ? a.at > b.at : a.order < b.order; });
    QList<Comic> out;
    // The cut comes after the sort, so it is the oldest readings that fall away.
    for (qsizetype i = 0; i < entries.size() && i < kMaxContinue; ++i)
        out.append(entries[i].comic);
    return out;
}

QCoro::Task<> HomeModel::loadContinue() {
    QPointer<HomeModel> self(this);
    const qint64 user = userId();
    const QList<LocalHistory::Entry> local = LocalHistory::load(*m_api);
    std::optional<QList<Comic>> account;
    if (user != 0) {
        Params params;
        params.insert(u"type"_s, u"history"_s);
        params.insert(u"page"_s, u"1"_s);
        const OwnedReply answer = co_await ownedCall(this, m_api, Action::library, params);
        if (answer.dropped() || !self)
            co_return;
        // Another account now: its own run builds its list.
        if (userId() != user)
            co_return;
        // After a failed request `account` stays empty and the list is built from the local
        // history alone.
        if (answer.reply)
            account = parseComics(answer.reply->value(u"items"_s));
    }
    m_continue = mergeContinue(local, account);
    if (m_continue.isEmpty()) {
        m_because.reset();
        m_becauseSeed = 0;
        publish();
        co_return;
    }
    // Published before the similar comics are asked for, so the shelf does not wait for the second
    // request.
    publish();
    const Comic first = m_continue.first();
    if (first.id == m_becauseSeed)
        co_return;
    // Set before the request, so another run that meets the same first comic in the meantime does
    // not ask again.
    m_becauseSeed = first.id;
    Params params;
    params.insert(u"id"_s, QString::number(first.id));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::similar, params);
    if (!answer.reply || !self || userId() != user)
        co_return;
    m_because = HomeShelfData{u"because-"_s + QString::number(first.id), u"Because you read "_s + first.title,
                              u"Shares categories, then ordered by catalog rating"_s,
                              parseComics(answer.reply->value(u"items"_s)), 0};
    publish();
}

// A count of 3 with label "12" gives "3 new issues · latest 12"; a count of 1 or less gives "New:
// Issue 12".
QString HomeModel::updateNote(const Comic& comic) {
    if (comic.newCount >= 2)
        return QString::number(comic.newCount) + u" new issues · latest "_s + comic.issueLabel;
    return u"New: Issue "_s + comic.issueLabel;
}

QCoro::Task<> HomeModel::loadUpdates() {
    QPointer<HomeModel> self(this);
    const qint64 user = userId();
    if (user == 0) {
        m_updates.clear();
        m_unread = 0;
        publish();
        co_return;
    }
    Params params;
    params.insert(u"page"_s, u"1"_s);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::updates, params);
    // A reply for an account that is no longer the signed-in one must not
    // bring its shelf, count or badge back.
    if (!answer.reply || !self || userId() != user)
        co_return;
    QList<Comic> items = parseComics(answer.reply->value(u"items"_s)).mid(0, kMaxUpdates);
    for (Comic& comic : items)
        comic.note = updateNote(comic);
    m_updates = items;
    // The service's own count, not the length of the shelf, so it can be larger than the 12 comics
    // kept.
    m_unread = jsonInt(*answer.reply, "unread", 0);
    if (m_shell)
        m_shell->setUnreadUpdates(m_unread);
    publish();
}

QString HomeModel::panelKeyFor(const QJsonObject& panel) {
    const QString image = jsonString(panel, "image");
    const QJsonValue box = panel.value(u"box"_s);
    // QJsonDocument takes only an object or an array at its top, so the box is wrapped in an array
    // to allow any JSON value. Image "a.jpg" with box [1,2] gives "a.jpg|[[1,2]]"; without a box
    // it gives "a.jpg|".
    const QString boxText =
        box.isUndefined() ? QString()
                          : QString::fromUtf8(QJsonDocument(QJsonArray{box}).toJson(QJsonDocument::Compact));
    return image + u'|' + boxText;
}

QCoro::Task<> HomeModel::loadPanelAndMoods() {
    QPointer<HomeModel> self(this);
    // With the community flag off, the panel and the moods are emptied and neither request is
    // sent.
    if (!jsonBool(m_api->flags(), "community", false)) {
        m_moods.clear();
        m_panel.reset();
        m_panelImage = QImage();
        m_panelKey.clear();
        publish();
        co_return;
    }
    const QString panelAction = Action::dailyPanel;
    const Params none;
    const OwnedReply answer = co_await ownedCall(this, m_api, panelAction, none);
    if (answer.dropped() || !self)
        co_return;
    const std::optional<QJsonObject> object =
        answer.reply ? jsonDict(*answer.reply, "panel") : std::optional<QJsonObject>();
    const QString image = object ? jsonString(*object, "image") : QString();
    if (!object || image.isEmpty()) {
        m_panel.reset();
        m_panelImage = QImage();
        m_panelKey.clear();
        publish();
    } else {
        const QString key = panelKeyFor(*object);
        // Same address and box with a picture in hand: only the panel's data is renewed, and the
        // download and crop are skipped.
        if (key == m_panelKey && !m_panelImage.isNull()) {
            m_panel = object;
            publish();
        } else {
            QPointer<ImageCache> cache = m_cache ? m_cache : QPointer<ImageCache>(&ImageCache::shared());
            std::optional<QString> file;
            try {
                if (cache)
                    file = co_await cache->file(image);
            } catch (const ApiError&) {
                // A failed download is not passed on; the panel's data is still published below,
                // and the moods still load.
                file.reset();
            }
            if (!self)
                co_return;
            if (file) {
                const Box box = Box::fromJson(object->value(u"box"_s)).value_or(Box::wholePage());
                const QImage picture = co_await PageImages::cropBox(*file, box, kPanelWidth, 0);
                if (!self)
                    co_return;
                if (!picture.isNull()) {
                    // Picture and key change together, so m_panelKey names the picture held even
                    // when m_panel is newer. After a failure the key still differs from the new
                    // panel's, and the next load tries again.
                    m_panelImage = picture;
                    m_panelKey = key;
                }
            }
            m_panel = object;
            publish();
        }
    }

    const QString moodsAction = Action::moods;
    const OwnedReply moods = co_await ownedCall(this, m_api, moodsAction, none);
    if (!moods.reply || !self)
        co_return;
    const QList<QJsonObject> shelves = jsonDictArray(*moods.reply, "shelves");
    QList<HomeShelfData> out;
    for (qsizetype i = 0; i < shelves.size(); ++i) {
        const QJsonObject& s = shelves[i];
        const QString title = jsonString(s, "title");
        // The position keeps ids distinct when titles repeat: two shelves called "Cozy" at 0 and 2
        // become "mood-0-Cozy" and "mood-2-Cozy".
        HomeShelfData shelf{u"mood-"_s + QString::number(i) + u'-' + title, title, jsonString(s, "note"),
                            parseComics(s.value(u"items"_s)), 0};
        if (!shelf.items.isEmpty())
            out.append(shelf);
    }
    m_moods = out;
    publish();
}

QCoro::Task<> HomeModel::loadCollections() {
    QPointer<HomeModel> self(this);
    const Params none;
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::collections, none);
    if (!answer.reply || !self)
        co_return;
    QList<HomeShelfData> out;
    for (const QJsonObject& c : jsonDictArray(*answer.reply, "collections")) {
        const qint64 id = jsonInt(c, "id", 0);
        const QString description = jsonString(c, "description");
        // The note falls back to the service's count, such as "24 comics", when there is no
        // description; the items sent along may be fewer.
        HomeShelfData shelf{u"collection-"_s + QString::number(id), jsonString(c, "title"),
                            description.isEmpty() ? QString::number(jsonInt(c, "count", 0)) + u" comics"_s
                                                  : description,
                            parseComics(c.value(u"items"_s)), id};
        if (!shelf.items.isEmpty())
            out.append(shelf);
    }
    m_collections = out;
    publish();
}

// Takes the first catalog page, sorted by rating with a minimum of 4. A failed request leaves the
// previous list in place.
QCoro::Task<> HomeModel::loadRated() {
    QPointer<HomeModel> self(this);
    Params params;
    params.insert(u"sort"_s, u"rating"_s);
    params.insert(u"min_rating"_s, u"4"_s);
    params.insert(u"page"_s, u"1"_s);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::catalog, params);
    if (!answer.reply || !self)
        co_return;
    m_rated = parseComics(answer.reply->value(u"items"_s));
    publish();
}

void HomeModel::clearPersonal() {
    m_continue.clear();
    m_updates.clear();
    m_unread = 0;
    m_because.reset();
    // Without this reset, a next account whose first comic is the same would match the seed in
    // loadContinue() and get no because-you-read shelf.
    m_becauseSeed = 0;
    // The featured comics themselves stay on the page; only their reading positions go.
    for (Comic& comic : m_featured) {
        comic.chapterId = 0;
        comic.pageNo = 0;
        comic.pageCount = 0;
        comic.issueLabel.clear();
        comic.readAt.clear();
    }
    publish();
}

QCoro::Task<> HomeModel::surprise() {
    // The flag is set before the wait, so a second call during it returns at once. Without a shell
    // it is set and cleared again in the same call.
    if (m_surprising)
        co_return;
    QPointer<HomeModel> self(this);
    m_surprising = true;
    publish();
    if (QPointer<HomeShell> shell = m_shell)
        co_await shell->openRandomComic();
    if (!self)
        co_return;
    m_surprising = false;
    publish();
}

void HomeModel::retryLoad() {
    // The returned task is dropped on purpose: a QCoro coroutine keeps running after its task
    // object is destroyed.
    load();
}

} // namespace ludora
