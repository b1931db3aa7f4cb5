#pragma once

#include "app/navigation/Tab.h"
#include "app/window/SheetHost.h"
#include "components/KeyboardNavigation.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QSplitter;

namespace ludora {

class AppState;
class MainToolbar;
class RouteView;
class Sidebar;
class ToastOverlay;

// The whole content of the main window: the sidebar and the detail column
// (each tab's root screen and one page per stack entry, only the top one
// shown), the reader laid over everything while it is open, the sign-in and
// categories sheets, the toast and the window title. It runs the start-up
// work, follows a change of user and opens links.
class RootView final : public QWidget, public TabChainOwner {
    Q_OBJECT
public:
    explicit RootView(AppState& state, QWidget* parent = nullptr);
    ~RootView() override;

    // The screen of a tab's root.
    static QWidget* tabRoot(Tab tab, AppState& state, QWidget* parent = nullptr);
    // The window title for the selected tab and its stack.
    static QString windowTitle(const AppState& state);
    // A link handed to the program: the reader for a "chapter", a comic page
    // for an "id"; anything else is ignored.
    void openLink(const QString& link);

    // The user's sidebar toggle; not kept, so every window starts with it.
    bool sidebarShown() const { return m_sidebarShown; }
    void setSidebarShown(bool shown);

    // What is built and shown, for tests.
    QWidget* rootScreen(Tab tab) const { return m_roots.value(tab); }
    RouteView* page(quint64 entryId) const { return m_pages.value(entryId); }
    QWidget* visiblePage() const { return m_visible; }
    QSet<Tab> visited() const { return m_visited; }
    QWidget* splitView() const { return m_split; }
    QWidget* readerLayer() const { return m_reader; }
    MainToolbar* toolbar() const { return m_toolbar; }
    Sidebar* sidebar() const { return m_sidebar; }
    ToastOverlay* toastOverlay() const { return m_toast; }
    SheetHost* authSheet() const { return m_authSheet; }
    SheetHost* categoriesSheet() const { return m_categoriesSheet; }
    qint64 lastUser() const { return m_lastUser; }
    // Resolves once the start-up work has ended.
    bool startUpFinished() const { return m_startUpDone; }

    // The shown page's stops in reading order (each screen's widgets join
    // the window's chain in the order they were made, not as they stand).
    QList<QWidget*> tabStops() override;
    void orderTabChain() override;

Q_SIGNALS:
    void sidebarShownChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSplit();
    void buildToast();
    void followState();
    QCoro::Task<> startUp();
    void onUserChanged();
    void syncPages();
    void syncReader();
    void syncSheets();
    void syncToast();
    void updateTitle();
    void onFocusSearch();
    void animateIn(QWidget* page);
    void fadeOut(QWidget* page);
    // Focus after navigation: what had it when a page, the reader or a sheet
    // opened gets it back when that goes; a new page starts at its first
    // stop (once it has one).
    QWidget* focusInWindow() const;
    bool giveFocusBack(QWidget* opener);
    void focusFirstStop(QWidget* page);
    void focusPendingPage();
    void stopWatchingPage();
    void sheetClosed(QWidget* opener);
    void followPageFocus(QWidget* previous, Tab previousTab, quint64 previousEntry, QWidget* focus,
                         bool pushed);
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppState& m_state;
    QWidget* m_split = nullptr;
    QSplitter* m_splitter = nullptr;
    Sidebar* m_sidebar = nullptr;
    QWidget* m_column = nullptr;
    MainToolbar* m_toolbar = nullptr;
    QWidget* m_detail = nullptr;
    QHash<Tab, QWidget*> m_roots;
    QHash<quint64, RouteView*> m_pages;
    QSet<Tab> m_visited;
    QPointer<QWidget> m_visible;
    Tab m_visibleTab = Tab::home;
    quint64 m_visibleEntry = 0; // 0: the tab's root
    QHash<quint64, QPointer<QWidget>> m_openers;
    QPointer<QWidget> m_readerOpener;
    quint64 m_readerEntry = 0;
    Tab m_readerTab = Tab::home;
    QPointer<QWidget> m_authOpener;
    QPointer<QWidget> m_categoriesOpener;
    QPointer<QWidget> m_pendingFocus;
    QPointer<QWidget> m_placedFocus;
    QPointer<QWidget> m_reader;
    quint64 m_readerId = 0;
    ToastOverlay* m_toast = nullptr;
    QPointer<SheetHost> m_authSheet;
    QPointer<SheetHost> m_categoriesSheet;
    qint64 m_lastUser = -1;
    bool m_started = false;
    bool m_startUpDone = false;
    bool m_focusPending = false;
    bool m_sidebarShown = true;
};

} // namespace ludora
