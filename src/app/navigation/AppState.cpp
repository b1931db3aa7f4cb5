/*
 * Holds the navigation state and tells views about it through signals. The operations build a new
 * value and pass it to the setters, which return early when nothing changed and otherwise emit
 * their own signal, if they have one, before changed(). Operations that touch several fields call
 * the setters one by one, so listeners run between the steps and the order of the calls matters.
 * The coroutines at the end wait for the service through ownedCall or ownedStep and apply the
 * outcome afterwards.
 */
#include "app/navigation/AppState.h"

#include "app/desktop/WindowActions.h"
#include "app/navigation/UniqueId.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Tells the setter whether anything changed. A listener that sets the same value again from inside
// a signal therefore stops here instead of looping.
template <typename T> bool assign(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// Toasts compare by id; a setter must still see a new text as a change.
bool sameToast(const std::optional<Toast>& a, const std::optional<Toast>& b) {
    if (a.has_value() != b.has_value())
        return false;
    // Both are set or both are empty by now, so testing `a` alone guards the two dereferences.
    return !a || (a->id == b->id && a->text == b->text && a->actionTitle == b->actionTitle &&
                  a->isError == b->isError);
}

} // namespace

qint64 signedInUserId(const Api& api) {
    // 0 stands both for no user and for a user record without an id.
    return api.user() ? jsonInt(*api.user(), "id", 0) : 0;
}

AppState& AppState::shared() {
    // Allocated once and not deleted, so no static destructor runs for it while the program exits.
    static auto* instance = new AppState(Api::shared());
    return *instance;
}

AppState::AppState(Api& api, QObject* parent) : QObject(parent), m_api(&api) {}

void AppState::setTab(Tab tab) {
    if (!assign(m_tab, tab))
        return;
    Q_EMIT tabChanged();
    Q_EMIT changed();
}

void AppState::setStacks(const Stacks& stacks) {
    if (!assign(m_stacks, stacks))
        return;
    Q_EMIT stacksChanged();
    Q_EMIT changed();
}

void AppState::setStack(Tab tab, const QList<PageEntry>& entries) {
    // A section without an entry in the map reads as an empty list, so clearing one that was never
    // used emits nothing.
    if (m_stacks.value(tab) == entries)
        return;
    m_stacks.insert(tab, entries);
    Q_EMIT stacksChanged();
    Q_EMIT changed();
}

void AppState::setReader(std::optional<ReaderRequest> reader) {
    if (!assign(m_reader, reader))
        return;
    Q_EMIT readerChanged();
    Q_EMIT changed();
}

void AppState::setReaderFullScreen(bool on) {
    if (!assign(m_readerFullScreen, on))
        return;
    Q_EMIT changed();
}

void AppState::setShowAuth(bool show) {
    if (!assign(m_showAuth, show))
        return;
    Q_EMIT showAuthChanged();
    Q_EMIT changed();
}

void AppState::setShowCategories(bool show) {
    if (!assign(m_showCategories, show))
        return;
    Q_EMIT showCategoriesChanged();
    Q_EMIT changed();
}

void AppState::setToast(std::optional<Toast> toast) {
    if (sameToast(m_toast, toast))
        return;
    m_toast = std::move(toast);
    Q_EMIT toastChanged();
    Q_EMIT changed();
}

void AppState::setFilters(const DiscoverFilters& filters) {
    if (!assign(m_filters, filters))
        return;
    Q_EMIT filtersChanged();
    Q_EMIT changed();
}

void AppState::setSearchText(const QString& text) {
    if (!assign(m_searchText, text))
        return;
    Q_EMIT searchTextChanged();
    Q_EMIT changed();
}

void AppState::setFocusSearch(bool focus) {
    if (!assign(m_focusSearch, focus))
        return;
    Q_EMIT focusSearchChanged();
    Q_EMIT changed();
}

void AppState::setLibrarySection(const QString& section) {
    if (!assign(m_librarySection, section))
        return;
    Q_EMIT librarySectionChanged();
    Q_EMIT changed();
}

void AppState::setUnreadUpdates(qint64 count) {
    if (!assign(m_unreadUpdates, count))
        return;
    Q_EMIT unreadUpdatesChanged();
    Q_EMIT changed();
}

void AppState::bumpRefreshTick() {
    ++m_refreshTick;
    Q_EMIT refreshTickChanged();
    Q_EMIT changed();
}

void AppState::bumpScrollTopTick() {
    ++m_scrollTopTick;
    Q_EMIT scrollTopTickChanged();
    Q_EMIT changed();
}

void AppState::setLibraryCounts(const QHash<QString, qint64>& counts) {
    if (!assign(m_libraryCounts, counts))
        return;
    Q_EMIT changed();
}

void AppState::push(const Route& route) {
    QList<PageEntry> entries = currentStack();
    // Only the top entry is compared: pushing the page already shown does nothing, while the same
    // route deeper in the stack may appear again.
    if (!entries.isEmpty() && entries.last().route == route)
        return;
    entries.append(PageEntry{nextUniqueId(), route});
    // The oldest pages give way. With kMaxStack at 12, a push onto 12 entries makes 13, and the
    // one at index 0 is removed.
    if (entries.size() > kMaxStack)
        entries.remove(0, entries.size() - kMaxStack);
    setStack(m_tab, entries);
}

void AppState::goBack() {
    // An open reader counts as the topmost page: the first step back closes it and leaves the
    // stack alone.
    if (m_reader) {
        closeReader();
        return;
    }
    QList<PageEntry> entries = currentStack();
    if (entries.isEmpty())
        return;
    entries.removeLast();
    setStack(m_tab, entries);
}

// Choosing another section keeps its stack as it was left. Choosing the current one first empties
// its stack, and only when that is already empty asks the screen to scroll to the top.
void AppState::selectTab(Tab tab) {
    if (tab != m_tab) {
        setTab(tab);
        return;
    }
    if (!currentStack().isEmpty()) {
        setStack(tab, {});
        return;
    }
    bumpScrollTopTick();
}

void AppState::openLibrary(const QString& section) {
    // Section and stack are set before the tab, so a listener of tabChanged already finds the
    // Library in its final state.
    setLibrarySection(section);
    setStack(Tab::library, {});
    setTab(Tab::library);
}

void AppState::openDiscover(const DiscoverFilters& filters, bool focus) {
    setFilters(filters);
    setSearchText(filters.query);
    setStack(Tab::discover, {});
    setTab(Tab::discover);
    setFocusSearch(focus);
}

void AppState::search(const QString& text) {
    const QString trimmed = text.trimmed();
    Prefs::addRecentSearch(trimmed);
    // Starts from the current filters and replaces only the query, so a search keeps the other
    // choices. Blank text becomes an empty query and still opens Discover.
    DiscoverFilters filters = m_filters;
    filters.query = trimmed;
    openDiscover(filters, false);
}

std::optional<qint64> AppState::comicOnStack(qsizetype depth) const {
    const QList<PageEntry> entries = currentStack();
    // Checked before the index is computed. With three entries, depth 0 reads index 2, depth 2
    // reads index 0, and depth 3 gives no comic.
    if (depth < 0 || depth >= entries.size())
        return std::nullopt;
    if (const auto* page = entries[entries.size() - 1 - depth].route.get<Route::ComicPage>())
        return page->comic.id;
    return std::nullopt;
}

void AppState::openReader(qint64 chapter, qint64 page, qint64 bubble) {
    if (chapter < 1)
        return;
    // Pages count from 1 here, so 0 or a negative page opens the first one.
    setReader(ReaderRequest{nextUniqueId(), chapter, std::max<qint64>(page, 1), bubble});
}

void AppState::continueReading(const Comic& comic) {
    // Without a chapter to resume, the comic's own page opens instead of the reader.
    if (comic.chapterId < 1) {
        push(Route::comic(comic));
        return;
    }
    setReader(ReaderRequest{nextUniqueId(), comic.chapterId, std::max<qint64>(comic.pageNo, 1), -1});
}

void AppState::closeReader() {
    // The window leaves full screen only if the reader's flag is set; full screen entered in
    // another way stays.
    if (m_readerFullScreen) {
        // Only the full-screen flag: showNormal would also undo maximized.
        if (QWidget* window = mainWindow(); window && window->isFullScreen())
            window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    }
    setReaderFullScreen(false);
    setReader(std::nullopt);
    // Comes last, so screens that reload on the tick find the reader already closed.
    bumpRefreshTick();
}

void AppState::closeReaderIfOpen() {
    if (m_reader)
        closeReader();
}

bool AppState::needsSignIn(const QString& message) {
    if (m_api->user())
        return false;
    // The action is stored and can be copied out through toastAction(), so it may run later and
    // checks that the state still exists.
    QPointer<AppState> self(this);
    showToast(message, u"Sign in"_s, [self] {
        if (self)
            self->setShowAuth(true);
    });
    return true;
}

void AppState::showToast(const QString& text, bool isError) {
    // Clears the action of the toast before, which would otherwise stay stored behind a toast that
    // has no button.
    setToastAction(nullptr);
    setToast(Toast{nextUniqueId(), text, std::nullopt, isError});
}

void AppState::showToast(const QString& text, const QString& actionTitle, std::function<void()> action,
                         bool isError) {
    setToastAction(std::move(action));
    setToast(Toast{nextUniqueId(), text, actionTitle, isError});
}

QCoro::Task<> AppState::refreshUpdates() {
    // Only the newest refresh may apply its count, and only for the account
    // it asked about: an older reply must not bring back a count (and a
    // launcher badge) after a sign-out or a switch of account.
    const RequestCounter::Ticket ticket = m_updates.next();
    if (!m_api->user()) {
        setUnreadUpdates(0);
        setDockBadge(0);
        co_return;
    }
    // Remembered before the wait to compare afterwards. If user 7 asked and user 9 is signed in
    // when the reply comes, the reply is ignored and count and badge stay as they are.
    const qint64 user = signedInUserId(*m_api);
    Params params;
    params.insert(u"page"_s, u"1"_s);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::updates, params, ticket);
    // A failure keeps the count and the badge as they are.
    if (!answer.reply || !m_api->user() || signedInUserId(*m_api) != user)
        co_return;
    const qint64 unread = jsonInt(*answer.reply, "unread", 0);
    setUnreadUpdates(unread);
    setDockBadge(unread);
}

void AppState::continueFromHistory() {
    const QList<LocalHistory::Entry> entries = LocalHistory::load(*m_api);
    for (const LocalHistory::Entry& entry : entries) {
        // The first entry in the order LocalHistory::load returns that names a chapter wins;
        // entries without one are skipped.
        if (entry.chapterId > 0) {
            openReader(entry.chapterId, std::max<qint64>(entry.pageNo, 1), -1);
            return;
        }
    }
    showToast(u"Nothing to continue yet — open a comic and start reading."_s, false);
}

QCoro::Task<> openRandomComic(AppState* state) {
    if (!state)
        co_return;
    // No counter: two quick requests may both open their comic.
    const Params none;
    const OwnedReply answer = co_await ownedCall(state, &state->api(), Action::random, none);
    if (answer.error)
        state->showToast(answer.error->localizedDescription(), true);
    if (!answer.reply)
        co_return;
    const QJsonObject& reply = *answer.reply;
    Comic comic;
    // The reply may hold the comic as a nested "comic" object or carry id, title and cover at its
    // top level; both forms are read.
    if (const auto object = jsonDict(reply, "comic"))
        comic = Comic::fromJson(*object);
    else
        comic = Comic(jsonInt(reply, "id", 0), jsonString(reply, "title"), jsonString(reply, "cover"));
    // A reply without a usable id ends here without a toast and leaves an open reader open.
    if (comic.id <= 0)
        co_return;
    // The reader closes before the page is pushed; otherwise the next goBack would close the
    // reader rather than leave the new page.
    state->closeReaderIfOpen();
    state->push(Route::comic(comic));
}

QCoro::Task<> signOut(AppState* state) {
    QPointer<AppState> self(state);
    if (!self)
        co_return;
    QCoro::Task<> step = state->api().logout();
    // After a failure the Api has dropped the session cookies: signed out
    // here all the same.
    const OwnedReply answer = co_await ownedStep(state, std::move(step));
    // A dropped answer must not touch the state any more. The unread count and badge are not
    // cleared here; refreshUpdates does that when it is called with no user.
    if (!answer.dropped())
        self->showToast(u"Signed out"_s, false);
}

} // namespace ludora
