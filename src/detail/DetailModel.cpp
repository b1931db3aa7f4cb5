/*
 * Holds the state of one comic's page and fills it from service calls, the local reading history
 * and the downloads folder. load() runs fetch(), which starts the main requests together, works
 * out the local state again when they are done and then loads the community parts. Coroutines that
 * use the model after a call hold a QPointer to it and stop if it has gone meanwhile. Bookmark and
 * list status change on screen first and are put back if the service refuses, while read marks
 * wait for the answer. Listeners hear of new state through emitChanged(), and of changed issue
 * rows also through issuesChanged().
 */
#include "detail/DetailModel.h"

#include "service/Api.h"
#include "service/Downloads.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/ReadingStatuses.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Accepts a label sent as text or as a whole number: "12" and 12 both give "12". Null, missing and
// other types give an empty string.
QString textOrNumber(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

// Keeps a missing or null value apart from an empty text: the first gives nullopt, the second an
// empty string.
std::optional<QString> optionalText(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Request parameters from key, value pairs. Written as a function rather
// than a braced list: GCC 12 rejects a braced list inside a co_await.
Params paramsOf(const QString& key, const QString& value) {
    return Params{{key, value}};
}
// Takes off the first pair and recurses until the two-argument overload handles the last one. An
// odd number of arguments matches no overload and does not compile.
template <typename... More> Params paramsOf(const QString& key, const QString& value, const More&... more) {
    Params params = paramsOf(more...);
    params.insert(key, value);
    return params;
}

QSet<qint64> idSet(const QList<qint64>& ids) {
    return {ids.begin(), ids.end()};
}

} // namespace

// Parts appear only when they apply. A read issue labelled 12 with one saved page gives "Issue 12
// · read · 1 saved page".
QString DetailModel::MapCell::help() const {
    QString text = u"Issue "_s + label;
    if (read)
        text += u" · read"_s;
    if (current)
        text += u" · you are here"_s;
    if (saved > 0)
        text += u" · "_s + QString::number(saved) + (saved == 1 ? u" saved page"_s : u" saved pages"_s);
    if (!friendNames.isEmpty())
        text += u" · "_s + friendNames + u" is here"_s;
    return text;
}

// The seed values are stored apart because applyDetail() replaces m_comic, while seedResume() may
// still need the position the page was opened with. A null api or downloads selects the shared
// instance.
DetailModel::DetailModel(const Comic& comic, Shell shell, Api* api, Downloads* downloads, QObject* parent)
    : QObject(parent), m_api(api ? api : &Api::shared()),
      m_downloads(downloads ? downloads : &Downloads::shared()), m_shell(std::move(shell)), m_comic(comic),
      m_seedChapter(comic.chapterId), m_seedPage(comic.pageNo), m_seedLabel(comic.issueLabel) {
    refreshLocalState();
}

DetailModel::~DetailModel() = default;

// The shell's hooks are optional; calling an empty std::function would throw.
void DetailModel::toast(const QString& text, bool isError) const {
    if (m_shell.toast)
        m_shell.toast(text, isError);
}

void DetailModel::clearError() {
    if (!m_error)
        return;
    m_error.reset();
    emitChanged();
}

// Only stores the text; searchIfChanged() does the request. An equal query is not announced, so a
// listener that writes the query back causes no loop.
void DetailModel::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    emitChanged();
}

QString DetailModel::trimmedQuery(const QString& text) {
    return text.trimmed();
}

// ---- loading ----

void DetailModel::refreshLocalState() {
    // The finished issues and the resume point come first because buildLocalMap() reads both. A
    // map from the service is left as it is.
    m_finished = LocalHistory::readIssues(m_comic.id, *m_api);
    m_resume = computeResume();
    refreshDownloaded();
    if (!m_mapFromServer)
        buildLocalMap();
    emitChanged();
}

// Only one load runs at a time. A call during a running load sets m_again and returns at once, and
// the running one then fetches once more. Three calls during one fetch lead to a single further
// fetch.
QCoro::Task<> DetailModel::load() {
    if (m_loading) {
        m_again = true;
        co_return;
    }
    const QPointer<DetailModel> self(this);
    m_loading = true;
    m_again = false;
    emitChanged();
    do {
        m_again = false;
        co_await fetch();
        // Must come before the loop condition, which reads a member.
        if (!self)
            co_return;
    } while (m_again);
    m_loading = false;
    emitChanged();
}

QCoro::Task<> DetailModel::fetch() {
    const QPointer<DetailModel> self(this);
    // Pages already loaded survive a reload; the list starts over only when it is empty or its
    // last request failed.
    const bool needIssues = m_issues.isEmpty() || m_issuesError.has_value();
    Params params = paramsOf(u"id"_s, toParam(m_comic.id));

    // The four start together; each applies its own result as it arrives.
    QCoro::Task<OwnedReply> detailCall = ownedCall(this, m_api, QString(Action::detail), params);
    // Calling a coroutine already starts it, so the task is created only when the issues are
    // needed.
    std::optional<QCoro::Task<>> issuesTask;
    if (needIssues)
        issuesTask.emplace(loadIssues(true));
    QCoro::Task<> similarTask = loadSimilar();
    QCoro::Task<> commentsTask = loadCommentsPreview();

    const OwnedReply answer = co_await std::move(detailCall);
    // There is no early return when the model has gone: the other tasks are still awaited, and
    // each does its own check.
    if (self) {
        if (answer.reply) {
            applyDetail(*answer.reply);
        } else if (answer.error) {
            // With a page already on screen a failed reload is only a toast. m_error is for a page
            // that has nothing to show yet.
            if (m_detail) {
                toast(answer.error->localizedDescription(), true);
            } else {
                m_error = answer.error->localizedDescription();
                emitChanged();
            }
        }
    }
    if (issuesTask)
        co_await std::move(*issuesTask);
    co_await std::move(similarTask);
    co_await std::move(commentsTask);
    if (!self)
        co_return;
    // Runs after the requests because the resume point reads the new detail and the download check
    // reads the loaded issues. It runs before loadCommunity() because the progress map uses
    // m_resume and m_finished.
    refreshLocalState();
    if (m_detail)
        co_await loadCommunity();
}

void DetailModel::applyDetail(const QJsonObject& reply) {
    if (const auto object = jsonDict(reply, "comic")) {
        Comic parsed = Comic::fromJson(*object);
        // Later requests are built from m_comic.id, so a reply without an id must not wipe the
        // known one.
        if (parsed.id == 0)
            parsed.id = m_comic.id;
        m_comic = parsed;
    }
    m_detail = reply;
    m_saved = jsonBool(reply, "saved", false);
    m_status = optionalText(reply, "reading_status");
    m_readIds = idSet(jsonIntArray(reply, "read_ids"));
    m_error.reset();
    emitChanged();
}

// Picks the newer of the service's position and the one in the local history. Pages are raised to
// at least 1, and the last field of the result tells whether the local one won.
std::optional<DetailModel::Resume> DetailModel::computeResume() const {
    std::optional<QJsonObject> progress;
    std::optional<QDateTime> serviceTime;
    if (m_detail) {
        if (auto p = jsonDict(*m_detail, "progress"); p && jsonInt(*p, "chapter_id", 0) >= 1) {
            progress = p;
            // Keeps only date and time to the second and puts a space for the T:
            // "yyyy-MM-ddTHH:mm:ss.123Z" becomes "yyyy-MM-dd HH:mm:ss".
            QString stamp = jsonString(*p, "updated_at").left(19);
            stamp.replace(u'T', u' ');
            const QDateTime when = serverDate(stamp);
            // An unreadable time is the distant past: any local position wins.
            serviceTime =
                when.isValid() ? when : QDateTime::fromSecsSinceEpoch(std::numeric_limits<qint32>::min());
        }
    }
    const auto local = LocalHistory::entry(m_comic.id, *m_api);
    const bool hasLocal = local && local->chapterId > 0;
    if (hasLocal) {
        // The local time is in milliseconds, so both sides are compared in seconds. The test is
        // strict: on equal times the service's position is used. Without a service position any
        // local one is taken.
        const double localSeconds = local->updatedAt / 1000.0;
        if (!serviceTime || localSeconds > double(serviceTime->toMSecsSinceEpoch()) / 1000.0)
            return Resume{local->chapterId, std::max<qint64>(1, local->pageNo), local->issueLabel, true};
    }
    if (progress)
        return Resume{jsonInt(*progress, "chapter_id", 0),
                      std::max<qint64>(1, jsonInt(*progress, "page_no", 1)),
                      jsonString(*progress, "issue_label"), false};
    return std::nullopt;
}

// Tries the resume point, then the position the page was opened with, then the first issue named
// by the detail. Only the last case has false as its final field, since there is no earlier
// position to go back to. Without any of the three there is nothing to start from.
std::optional<DetailModel::StartPoint> DetailModel::seedResume() const {
    if (m_resume)
        return StartPoint{m_resume->chapter, m_resume->page, m_resume->label, true};
    if (m_seedChapter >= 1)
        return StartPoint{m_seedChapter, std::max<qint64>(1, m_seedPage), m_seedLabel, true};
    if (m_detail) {
        if (const qint64 first = jsonInt(*m_detail, "first_chapter", 0); first >= 1)
            return StartPoint{first, 1, QString(), false};
    }
    return std::nullopt;
}

// A folder alone does not count as stored; the manifest has to be there.
bool DetailModel::isStored(qint64 issueId) const {
    return QFileInfo::exists(m_downloads->issueFolder(issueId) + u"/manifest.json"_s);
}

void DetailModel::refreshDownloaded() {
    // One listing of the downloads folder, then a manifest check for each
    // loaded issue that has a folder there: the disk is asked afresh on
    // every call, at a cost that hardly grows with the number of issues.
    QSet<qint64> stored;
    if (!m_issues.isEmpty()) {
        const QString folder = m_downloads->directory();
        QSet<qint64> folders;
        const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            bool ok = false;
            const qint64 id = name.toLongLong(&ok);
            // The number must read back as the same name. "007" and "+7" both parse as 7, but the
            // path checked below is built from "7" and would point to another folder.
            if (ok && id > 0 && QString::number(id) == name)
                folders.insert(id);
        }
        for (const Issue& issue : std::as_const(m_issues)) {
            if (folders.contains(issue.id) &&
                QFileInfo::exists(folder + u'/' + QString::number(issue.id) + u"/manifest.json"_s))
                stored.insert(issue.id);
        }
    }
    // An unchanged set is not announced, so frequent calls cause no needless refresh. With no
    // issues loaded the set is empty.
    if (stored == m_downloaded)
        return;
    m_downloaded = stored;
    emitChanged();
}

QCoro::Task<> DetailModel::loadSimilar() {
    const QPointer<DetailModel> self(this);
    const Params params = paramsOf(u"id"_s, toParam(m_comic.id));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::similar, params);
    // Suggestions are optional: on failure the old list stays and no message appears.
    if (!self || !answer.reply)
        co_return;
    m_similar = parseComics(answer.reply->value("items"_L1));
    emitChanged();
}

QCoro::Task<> DetailModel::loadCommentsPreview() {
    const QPointer<DetailModel> self(this);
    const auto local = LocalHistory::entry(m_comic.id, *m_api);
    // Sends the issue of the local reading position, or 0 when the history has no entry for this
    // comic.
    const Params params = paramsOf(u"id"_s, toParam(m_comic.id), u"page"_s, u"1"_s, u"guest_chapter"_s,
                                   toParam(local ? local->chapterId : qint64(0)));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::comments, params);
    if (!self || answer.dropped())
        co_return;
    if (answer.reply) {
        const QJsonObject& reply = *answer.reply;
        QList<CommentItem> parsed;
        for (const QJsonObject& item : jsonDictArray(reply, "items"))
            parsed.append(CommentItem::fromJson(item));
        m_comments = parsed.mid(0, kPreviewComments);
        // There is more either because the service says so or because this page held more than the
        // preview shows.
        m_commentsMore = jsonBool(reply, "has_more", false) || parsed.size() > kPreviewComments;
        // A reply without the key leaves the earlier setting alone.
        if (reply.contains("enabled"_L1))
            m_commentsEnabled = jsonBool(reply, "enabled", true);
        m_commentsError.reset();
    } else if (m_comments.isEmpty()) {
        // Reached only with no comments to show; a failed reload keeps those on screen and sets no
        // error.
        m_commentsError = answer.error->localizedDescription();
    }
    // Set after a failure too: it means that an answer came, not that it was good.
    m_commentsLoaded = true;
    emitChanged();
}

// ---- the issue list ----

QCoro::Task<> DetailModel::loadIssues(bool reset) {
    // Paging is ignored while a request runs or no page is left. A reset always goes through,
    // because a new query or order must replace a request still under way.
    if (!reset && (!m_issuesMore || m_issuesLoading))
        co_return;
    const QPointer<DetailModel> self(this);
    // The ticket travels with the call. An answer that comes back dropped changes nothing, not
    // even m_issuesLoading.
    const RequestCounter::Ticket ticket = m_issueGen.next();
    const qint64 page = reset ? 1 : m_issuePage;
    // Copied before the wait because the user may type on meanwhile. m_loadedQuery later receives
    // this text, the one really searched, so searchIfChanged() can notice the difference.
    const QString q = trimmedQuery(m_query);
    m_issuesLoading = true;
    emitChanged();
    const Params params =
        paramsOf(u"id"_s, toParam(m_comic.id), u"page"_s, toParam(page), u"q"_s, q, u"order"_s, m_order);
    const OwnedReply answer = co_await ownedCall(this, m_api, QString(Action::chapters), params, ticket);
    if (!self || answer.dropped())
        co_return;
    if (answer.error) {
        m_issuesError = answer.error->localizedDescription();
        m_issuesLoading = false;
        // Tells retryIssues() whether to start over or ask for the failed page again.
        m_lastFailedReset = reset;
        if (reset) {
            // The list on screen belongs to the old query or order: paging
            // on from it would append a page of the new one. Only "Try
            // again", which repeats this reset, continues.
            m_issuesMore = false;
            m_issuePage = 1;
        }
        emitChanged();
        co_return;
    }
    const QJsonObject& reply = *answer.reply;
    QList<Issue> parsed;
    for (const QJsonObject& item : jsonDictArray(reply, "items")) {
        Issue issue;
        issue.id = jsonInt(item, "id", 0);
        // Rows are found by id throughout, so an item without a positive id is left out.
        if (issue.id <= 0)
            continue;
        issue.label = textOrNumber(item.value("number_label"_L1));
        issue.title = textOrNumber(item.value("title"_L1));
        issue.read = jsonBool(item, "read", false);
        parsed.append(issue);
    }
    if (page == 1) {
        m_issues = parsed;
    } else {
        // The list may shift on the service between two pages. With 1, 2, 3 loaded and a page
        // bringing 3, 4, only 4 is appended. Each new id joins the set, so a repeat within the
        // page is caught too.
        QSet<qint64> known;
        known.reserve(m_issues.size());
        for (const Issue& issue : std::as_const(m_issues))
            known.insert(issue.id);
        for (const Issue& issue : std::as_const(parsed)) {
            if (!known.contains(issue.id)) {
                known.insert(issue.id);
                m_issues.append(issue);
            }
        }
    }
    m_issueTotal = jsonInt(reply, "total", 0);
    m_issuesMore = jsonBool(reply, "has_more", false);
    // Advanced only after success, so a failed page is asked for again under the same number.
    m_issuePage = page + 1;
    m_loadedQuery = q;
    m_issuesError.reset();
    m_lastFailedReset = false;
    // The download check and the local map both read m_issues, so they follow the new list and
    // come before issuesChanged(). The loading flag is cleared before the final signals, so
    // listeners see the finished state.
    refreshDownloaded();
    if (!m_mapFromServer)
        buildLocalMap();
    m_issuesLoading = false;
    Q_EMIT issuesChanged();
    emitChanged();
}

QCoro::Task<> DetailModel::retryIssues() {
    // Starts over if the failed request was a reset or nothing is loaded; otherwise it asks for
    // the page that failed.
    co_await loadIssues(m_lastFailedReset || m_issues.isEmpty());
}

QCoro::Task<> DetailModel::searchIfChanged() {
    // Compares trimmed texts: after a search for "12", typing "12 " sends nothing. The same holds
    // for an edit undone before the delay ends.
    if (trimmedQuery(m_query) != m_loadedQuery)
        co_await loadIssues(true);
}

void DetailModel::toggleOrder() {
    m_order = m_order == u"asc"_s ? u"desc"_s : u"asc"_s;
    // Announced before the request, so the order button changes at once while the old rows wait
    // for the answer.
    emitChanged();
    loadIssues(true);
}

// Counts unread map cells when there is a map. Otherwise it subtracts: 30 issues with 4 read leave
// 26. The total can be smaller than the number of read ids, as after a search with few hits, so
// the result stops at 0.
qint64 DetailModel::unreadIssueCount() const {
    if (!m_map.isEmpty())
        return std::count_if(m_map.begin(), m_map.end(), [](const MapCell& c) { return !c.read; });
    const qint64 left = m_issueTotal - m_readIds.size();
    return left < 1 ? 0 : left;
}

// ---- the reading map and the community ----

QCoro::Task<> DetailModel::loadCommunity() {
    // Without the community feature the map is built from the loaded issues and no community
    // request is sent.
    if (!jsonBool(m_api->flags(), "community", false)) {
        m_mapFromServer = false;
        buildLocalMap();
        emitChanged();
        co_return;
    }
    // All four start here and are then awaited in turn, so the wait is as long as the slowest one.
    // No member is used after the first await, so this coroutine needs no QPointer.
    QCoro::Task<> map = loadProgressMap();
    QCoro::Task<> cast = loadCast();
    QCoro::Task<> clubs = loadClubs();
    QCoro::Task<> art = loadSimilarArt();
    co_await std::move(map);
    co_await std::move(cast);
    co_await std::move(clubs);
    co_await std::move(art);
}

QCoro::Task<> DetailModel::loadProgressMap() {
    const QPointer<DetailModel> self(this);
    const auto local = LocalHistory::entry(m_comic.id, *m_api);
    const Params params = paramsOf(u"comic_id"_s, toParam(m_comic.id), u"guest_chapter"_s,
                                   toParam(local ? local->chapterId : qint64(0)));
    const OwnedReply answer = co_await ownedCall(this, m_api, QString(Action::progressMap), params);
    if (!self || answer.dropped())
        co_return;
    QList<MapCell> cells;
    if (answer.reply) {
        const QJsonArray friends = jsonArray(*answer.reply, "friends");
        const QJsonArray entries = jsonArray(*answer.reply, "issues");
        const qint64 resumeIssue = m_resume ? m_resume->chapter : 0;
        QSet<qint64> made;
        qint64 index = -1;
        for (const auto& value : entries) {
            if (!value.isObject())
                continue;
            ++index; // counts every object, also those skipped below
            const QJsonObject entry = value.toObject();
            const qint64 id = jsonInt(entry, "chapter_id", 0);
            if (id <= 0 || made.contains(id))
                continue;
            QStringList names;
            for (const auto& f : friends) {
                if (!f.isObject())
                    continue;
                const QJsonObject person = f.toObject();
                // A friend's position refers to the place in the service's list, not to an issue
                // id. If the first entry has id 0 and the second id 5, a friend at position 1
                // belongs to issue 5, although that becomes the first cell.
                if (jsonInt(person, "position", -1) != index)
                    continue;
                const QString name = textOrNumber(person.value("name"_L1));
                if (!name.isEmpty())
                    names.append(name);
            }
            MapCell cell;
            cell.id = id;
            cell.label = jsonString(entry, "label");
            // The service, the resume point and the local history may name different issues, so
            // more than one cell can be current.
            cell.current =
                jsonBool(entry, "current", false) || id == resumeIssue || (local && id == local->chapterId);
            // Read on the service, finished on this device or listed in read_ids: one source is
            // enough.
            cell.read = jsonBool(entry, "read", false) || m_finished.contains(id) || m_readIds.contains(id);
            cell.saved = jsonInt(entry, "saved", 0);
            cell.friendNames = names.join(u", "_s);
            made.insert(id);
            cells.append(cell);
            if (cells.size() >= kMapCells)
                break;
        }
    }
    if (!cells.isEmpty()) {
        // From here on refreshLocalState() and loadIssues() leave the map alone.
        m_mapFromServer = true;
        m_map = cells;
    } else {
        // An error and a reply without usable entries end the same way, with the map of the loaded
        // issues.
        m_mapFromServer = false;
        buildLocalMap();
    }
    emitChanged();
}

// Covers the first kMapCells loaded issues in list order. Saved pages and friends are known only
// to the service, so they keep their defaults here.
void DetailModel::buildLocalMap() {
    const qint64 resumeIssue = m_resume ? m_resume->chapter : 0;
    QList<MapCell> cells;
    const qsizetype count = std::min<qsizetype>(m_issues.size(), kMapCells);
    cells.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const Issue& issue = m_issues.at(i);
        MapCell cell;
        cell.id = issue.id;
        cell.label = issue.label;
        cell.read = issue.read || m_readIds.contains(issue.id) || m_finished.contains(issue.id);
        cell.current = issue.id == resumeIssue;
        cells.append(cell);
    }
    // Many paths rebuild the map as a precaution; an equal result is not announced.
    if (cells == m_map)
        return;
    m_map = cells;
    emitChanged();
}

QCoro::Task<> DetailModel::loadCast() {
    const QPointer<DetailModel> self(this);
    const Params params = paramsOf(u"comic_id"_s, toParam(m_comic.id));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::cast, params);
    if (!self || !answer.reply)
        co_return;
    m_cast = jsonDictArray(*answer.reply, "items");
    emitChanged();
}

QCoro::Task<> DetailModel::loadClubs() {
    const QPointer<DetailModel> self(this);
    const Params params = paramsOf(u"comic_id"_s, toParam(m_comic.id));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::clubs, params);
    if (!self || !answer.reply)
        co_return;
    m_clubs = jsonDictArray(*answer.reply, "items");
    // Stays false after a failure, so an empty list that was really received can be told from one
    // never loaded.
    m_clubsLoaded = true;
    emitChanged();
}

// Gives nullopt when the model has gone, the answer was dropped or the call failed; only the
// failure shows a toast.
QCoro::Task<std::optional<DetailCharacter>> DetailModel::loadCharacter(qint64 characterId) {
    const QPointer<DetailModel> self(this);
    const Params params = paramsOf(u"character_id"_s, toParam(characterId));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::character, params);
    if (!self || answer.dropped())
        co_return std::nullopt;
    if (answer.error) {
        toast(answer.error->localizedDescription(), true);
        co_return std::nullopt;
    }
    co_return DetailCharacter::parse(*answer.reply);
}

QCoro::Task<> DetailModel::startClub(QString name, std::function<void(qint64)> openClub) {
    const Params params =
        paramsOf(u"comic_id"_s, toParam(m_comic.id), u"name"_s, leftCharacters(name, kClubNameCharacters));
    co_await runClubAction(Action::clubCreate, params, std::move(openClub));
}

QCoro::Task<> DetailModel::joinClub(QString invite, std::function<void(qint64)> openClub) {
    // The code is normalized first, so spaces and dashes from a pasted invite do not matter.
    const Params params = paramsOf(u"invite"_s, normalizedInvite(invite));
    co_await runClubAction(Action::clubJoin, params, std::move(openClub));
}

// Shared by starting and joining a club. The parameters are taken by value because the coroutine
// outlives the call that started it, and references could be dead after the wait.
QCoro::Task<> DetailModel::runClubAction(QString action, Params params,
                                         std::function<void(qint64)> openClub) {
    // Nothing of the model is touched once it has gone: what is needed after
    // the call is copied here. The client itself owns the call, so that a
    // club started from a page that went meanwhile still opens.
    const QPointer<DetailModel> self(this);
    Api* const api = m_api;
    const auto tell = m_shell.toast;
    const OwnedReply answer = co_await ownedCall(api, api, action, params);
    if (answer.dropped())
        co_return;
    if (answer.error) {
        if (tell)
            tell(answer.error->localizedDescription(), true);
        co_return;
    }
    const qint64 id = jsonInt(*answer.reply, "id", 0);
    if (id < 1) {
        // No club to open: a club page for id 0 could never load.
        if (tell)
            tell(u"The club couldn’t be opened: the service didn’t say which club it is."_s, true);
        co_return;
    }
    // The page's club list is brought up to date before the club opens. openClub is a parameter,
    // so it can be called even if the model goes during this wait.
    if (self)
        co_await loadClubs();
    if (openClub)
        openClub(id);
}

QCoro::Task<> DetailModel::loadSimilarArt() {
    const QPointer<DetailModel> self(this);
    const Params params = paramsOf(u"comic_id"_s, toParam(m_comic.id));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::similarArt, params);
    if (!self || !answer.reply)
        co_return;
    m_similarArt = parseComics(answer.reply->value("items"_L1));
    emitChanged();
}

// ---- the user's changes ----

void DetailModel::toggleBookmark() {
    // The hook returns true when the user has to sign in first; then nothing changes and nothing
    // is sent. Without a hook the change goes ahead.
    if (m_shell.needsSignIn && m_shell.needsSignIn(u"Sign in to save bookmarks."_s))
        return;
    const bool wanted = !m_saved;
    m_saved = wanted;
    emitChanged();
    sendBookmark(wanted);
}

QCoro::Task<> DetailModel::sendBookmark(bool wanted) {
    const QPointer<DetailModel> self(this);
    const Shell shell = m_shell; // the toast may outlive the page
    const Params params = paramsOf(u"id"_s, toParam(m_comic.id), u"saved"_s, toParam(wanted));
    const OwnedReply answer = co_await ownedCall(this, m_api, QString(Action::bookmark), params);
    if (!self || answer.dropped())
        co_return;
    // One action serves both toasts because it flips the current state. After saving succeeded
    // m_saved is true, so "Undo" removes the bookmark; after saving failed it is false again, so
    // "Try again" saves it.
    auto again = [self] {
        if (self)
            self->toggleBookmark();
    };
    if (answer.reply) {
        // The service's answer has the last word; the wanted value only fills in for a missing
        // key.
        m_saved = jsonBool(*answer.reply, "saved", wanted);
        emitChanged();
        if (shell.actionToast)
            shell.actionToast(wanted ? u"Saved to your library"_s : u"Removed from your library"_s, u"Undo"_s,
                              false, again);
    } else {
        m_saved = !wanted;
        emitChanged();
        if (shell.actionToast)
            shell.actionToast(u"Bookmark not changed: "_s + answer.error->localizedDescription(),
                              u"Try again"_s, true, again);
    }
}

void DetailModel::setListStatus(const QString& value) {
    if (m_shell.needsSignIn && m_shell.needsSignIn(u"Sign in to use reading lists."_s))
        return;
    // Kept before the overwrite so that sendStatus() can restore it. The service's word for no
    // list is "none", which the model holds as nullopt.
    const std::optional<QString> previous = m_status;
    m_status = value == u"none"_s ? std::nullopt : std::optional<QString>(value);
    emitChanged();
    sendStatus(value, previous);
}

QCoro::Task<> DetailModel::sendStatus(QString value, std::optional<QString> previous) {
    const QPointer<DetailModel> self(this);
    const Params params = paramsOf(u"id"_s, toParam(m_comic.id), u"status"_s, value);
    const OwnedReply answer = co_await ownedCall(this, m_api, QString(Action::setStatus), params);
    if (!self || answer.dropped())
        co_return;
    if (answer.reply) {
        // Takes over the status the service reports; a reply without one means no list.
        m_status = optionalText(*answer.reply, "status");
        emitChanged();
        toast(value == u"none"_s ? u"Removed from your lists"_s : u"Added to "_s + readingStatusLabel(value),
              false);
    } else {
        m_status = previous;
        emitChanged();
        toast(u"List not changed: "_s + answer.error->localizedDescription(), true);
    }
}

// With `upto` the service may mark several issues, so nothing is changed in advance and the marks
// come from its answer.
QCoro::Task<> DetailModel::markRead(qint64 issue, bool read, bool upto) {
    const QPointer<DetailModel> self(this);
    const Params params =
        paramsOf(u"chapter_id"_s, toParam(issue), u"read"_s, toParam(read), u"upto"_s, toParam(upto));
    const OwnedReply answer = co_await ownedCall(this, m_api, QString(Action::markRead), params);
    if (!self || answer.dropped())
        co_return;
    if (answer.error) {
        toast(answer.error->localizedDescription(), true);
        co_return;
    }
    m_readIds = idSet(jsonIntArray(*answer.reply, "read_ids"));
    // An issue counts as read through its own flag as well as through m_readIds, so unmarking has
    // to clear the flag too. Marking as read needs no such step because the id is in the new set.
    if (!read) {
        const auto it =
            std::find_if(m_issues.begin(), m_issues.end(), [issue](const Issue& i) { return i.id == issue; });
        if (it != m_issues.end())
            it->read = false;
        Q_EMIT issuesChanged();
    }
    emitChanged();
    if (upto)
        toast(QString::number(jsonInt(*answer.reply, "changed", 0)) + u" issues marked read"_s, false);
    else
        toast(read ? u"Marked as read"_s : u"Marked as unread"_s, false);
    // Cells from the service carry their own read marks and are asked for again; a local map can
    // be rebuilt from what is already here.
    if (m_mapFromServer)
        co_await loadProgressMap();
    else
        buildLocalMap();
}

// Collects up to `count` loaded issues in reading order from the resume issue on, or from the
// first if that is not loaded. With 1 to 6 in ascending order, resume at 3, issue 4 read and
// nothing stored or active, a count of 2 gives 3 and 5.
QList<qint64> DetailModel::nextIssuesToDownload(int count) const {
    const qint64 resumeIssue = m_resume ? m_resume->chapter : 0;
    QList<Issue> ordered = m_issues;
    // A list loaded in descending order is turned round, so that "next" means the following issue
    // and not the one before.
    if (m_order != u"asc"_s)
        std::reverse(ordered.begin(), ordered.end());
    qsizetype start = 0;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        if (ordered.at(i).id == resumeIssue) {
            start = i;
            break;
        }
    }
    QList<qint64> out;
    for (qsizetype i = start; i < ordered.size() && out.size() < count; ++i) {
        const Issue& issue = ordered.at(i);
        const bool unread = !issue.read && !m_readIds.contains(issue.id) && !m_finished.contains(issue.id);
        // The resume issue is taken even if it is marked read, since the user is still in it.
        if (issue.id != resumeIssue && !unread)
            continue;
        // Asks the disk and the running downloads directly, so an issue stored a moment ago is not
        // offered again.
        if (isStored(issue.id) || m_downloads->isActive(issue.id))
            continue;
        out.append(issue.id);
    }
    return out;
}

void DetailModel::downloadNext(const QList<qint64>& ids) {
    for (qint64 id : ids)
        m_enqueued.insert(id);
    // The message follows the number really queued, which may be smaller than the number of ids
    // passed in.
    const int queued = m_downloads->enqueue(ids);
    if (queued == 0)
        toast(u"Nothing new to download"_s, false);
    else if (queued == 1)
        toast(u"1 download started"_s, false);
    else
        toast(QString::number(queued) + u" downloads started"_s, false);
}

// Keeps letters and digits, in capitals and up to the length limit: " ab-12 c" becomes "AB12C".
QString DetailModel::normalizedInvite(const QString& text) {
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the 16-bit range takes two QChars. They are joined before the test
        // because half a pair is neither a letter nor a digit.
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : char32_t(text.at(i).unicode());
        const qsizetype width = code > 0xFFFF ? 2 : 1;
        if (QChar::isLetterOrNumber(code))
            kept += text.mid(i, width);
        // The loop itself adds one, so this skips the second half of a pair.
        i += width - 1;
    }
    // Cut after the change to capitals, which can lengthen the text: "ß" becomes "SS".
    return leftCharacters(kept.toUpper(), kInviteCharacters);
}

} // namespace ludora
