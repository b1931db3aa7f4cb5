#pragma once

#include "app/navigation/ReaderRequest.h"
#include "app/navigation/Route.h"
#include "app/navigation/Tab.h"
#include "app/navigation/Toast.h"
#include "catalog/DiscoverFilters.h"
#include "service/OwnedCall.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

// The one application-wide navigation and interface state: the selected
// section, one page stack per section, the open reader, the toast, the
// Discover filters and search text, the Library's section and counts, the
// unread count and two counters screens watch. Screens change navigation
// only through its operations; views re-render from its signals.
class AppState final : public QObject {
    Q_OBJECT
public:
    using Stacks = QMap<Tab, QList<PageEntry>>;
    static constexpr int kMaxStack = 12;

    static AppState& shared();
    explicit AppState(Api& api, QObject* parent = nullptr);

    Api& api() const { return *m_api; }

    // Fields. Each setter emits only on a change, then changed().
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    const Stacks& stacks() const { return m_stacks; }
    void setStacks(const Stacks& stacks);
    QList<PageEntry> stack(Tab tab) const { return m_stacks.value(tab); }
    void setStack(Tab tab, const QList<PageEntry>& entries);
    const std::optional<ReaderRequest>& reader() const { return m_reader; }
    void setReader(std::optional<ReaderRequest> reader);
    bool readerFullScreen() const { return m_readerFullScreen; }
    void setReaderFullScreen(bool on);
    bool showAuth() const { return m_showAuth; }
    void setShowAuth(bool show);
    bool showCategories() const { return m_showCategories; }
    void setShowCategories(bool show);
    const std::optional<Toast>& toast() const { return m_toast; }
    void setToast(std::optional<Toast> toast);
    const DiscoverFilters& filters() const { return m_filters; }
    void setFilters(const DiscoverFilters& filters);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool focusSearch() const { return m_focusSearch; }
    void setFocusSearch(bool focus);
    const QString& librarySection() const { return m_librarySection; }
    void setLibrarySection(const QString& section);
    qint64 unreadUpdates() const { return m_unreadUpdates; }
    void setUnreadUpdates(qint64 count);
    qint64 refreshTick() const { return m_refreshTick; }
    void bumpRefreshTick();
    qint64 scrollTopTick() const { return m_scrollTopTick; }
    void bumpScrollTopTick();
    const QHash<QString, qint64>& libraryCounts() const { return m_libraryCounts; }
    void setLibraryCounts(const QHash<QString, qint64>& counts);
    // Not published: what the current toast's action button runs.
    const std::function<void()>& toastAction() const { return m_toastAction; }
    void setToastAction(std::function<void()> action) { m_toastAction = std::move(action); }

    // Operations.
    QList<PageEntry> currentStack() const { return stack(m_tab); }
    // The comic whose page is `depth` entries under the top of the current
    // stack (0: the top), if that entry is a comic's page.
    std::optional<qint64> comicOnStack(qsizetype depth) const;
    bool canGoBack() const { return m_reader.has_value() || !currentStack().isEmpty(); }
    void push(const Route& route);
    void goBack();
    void selectTab(Tab tab);
    void openLibrary(const QString& section);
    void openDiscover(const DiscoverFilters& filters, bool focus);
    void search(const QString& text);
    void openReader(qint64 chapter, qint64 page, qint64 bubble);
    void continueReading(const Comic& comic);
    void closeReader();
    void closeReaderIfOpen();
    // False when signed in; else a toast that offers to sign in, and true.
    bool needsSignIn(const QString& message);
    // The unread-updates count and the launcher badge. Never throws.
    QCoro::Task<> refreshUpdates();
    // The issue read last on this computer, or a toast when there is none.
    void continueFromHistory();
    // A toast without an action.
    void showToast(const QString& text, bool isError);
    // A toast whose button runs `action` (set before the toast, as the
    // overlay reads it when clicked).
    void showToast(const QString& text, const QString& actionTitle, std::function<void()> action,
                   bool isError = false);

Q_SIGNALS:
    void changed();
    void tabChanged();
    void stacksChanged();
    void readerChanged();
    void showAuthChanged();
    void showCategoriesChanged();
    void toastChanged();
    void filtersChanged();
    void searchTextChanged();
    void focusSearchChanged();
    void librarySectionChanged();
    void unreadUpdatesChanged();
    void refreshTickChanged();
    void scrollTopTickChanged();

private:
    Api* m_api;
    Tab m_tab = Tab::home;
    Stacks m_stacks;
    std::optional<ReaderRequest> m_reader;
    bool m_readerFullScreen = false;
    bool m_showAuth = false;
    bool m_showCategories = false;
    std::optional<Toast> m_toast;
    DiscoverFilters m_filters;
    QString m_searchText;
    bool m_focusSearch = false;
    QString m_librarySection = QStringLiteral("bookmarks");
    qint64 m_unreadUpdates = 0;
    qint64 m_refreshTick = 0;
    qint64 m_scrollTopTick = 0;
    QHash<QString, qint64> m_libraryCounts;
    std::function<void()> m_toastAction;
    RequestCounter m_updates;
};

// The id of the signed-in user ("id" of Api::user), 0 when signed out.
qint64 signedInUserId(const Api& api);

// Asks the service for a random comic and opens its page on the selected
// section, or shows the error as a toast. Never throws.
QCoro::Task<> openRandomComic(AppState* state);

// Signs out and says "Signed out", also when the service was not reached
// (the session is dropped here either way). Never throws.
QCoro::Task<> signOut(AppState* state);

} // namespace ludora
