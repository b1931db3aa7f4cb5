/*
 * Builds the window's content, a split of sidebar and page column with the reader and the toast
 * laid over it, and keeps it in step with AppState. The state's signals run syncPages(),
 * syncReader(), syncSheets() and syncToast(), which compare the state with the existing widgets
 * and make, show or drop the difference. Pages are keyed by the id of their stack entry; m_openers
 * uses the same id to remember where the focus returns after a step back. The focus code leaves
 * the focus alone while m_reader is set, so syncReader() clears it before handing the focus back.
 */
#include "app/window/RootView.h"

#include "account/AuthView.h"
#include "app/desktop/WindowActions.h"
#include "app/navigation/AppState.h"
#include "app/navigation/DeepLink.h"
#include "app/shells/AppCatalogShell.h"
#include "app/shells/AppHomeShell.h"
#include "app/shells/AppLibraryShell.h"
#include "app/shells/AppProfileShell.h"
#include "app/shells/ReaderShell.h"
#include "app/window/KeyHandler.h"
#include "app/window/MainToolbar.h"
#include "app/window/RouteView.h"
#include "app/window/SheetHost.h"
#include "app/window/Sidebar.h"
#include "app/window/ToolbarSearch.h"
#include "catalog/CategoriesSheet.h"
#include "catalog/DiscoverScreen.h"
#include "catalog/HomeScreen.h"
#include "components/AccessibleRole.h"
#include "components/KeyboardNavigation.h"
#include "components/Palette.h"
#include "components/ToastOverlay.h"
#include "library/LibraryView.h"
#include "profile/ProfileView.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderScreen.h"
#include "service/Api.h"
#include "service/LocalHistory.h"
#include "service/OwnedCall.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// A one-pixel rule in the palette's line colour between the sidebar and the
// page, painted directly: a style sheet on the splitter would send every
// widget below it through style-sheet drawing.
class RuleHandle final : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::line());
    }
};

class RuleSplitter final : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    // QSplitter calls this when a widget is added, so the override is enough to get the painted
    // rule; setHandleWidth(1) in buildSplit() makes it one pixel wide.
    QSplitterHandle* createHandle() override { return new RuleHandle(orientation(), this); }
};

constexpr int kPageAnimationMs = 160;
constexpr int kReaderAnimationMs = 180;
constexpr int kPageSlide = 24;
constexpr int kFocusDelayMs = 150;

// The detail column's page area: every page fills it, over `background`.
class DetailHost final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Palette::background());
    }
    // The pages overlap and have no layout, so a resize is passed on by hand. Hidden pages are
    // resized too and have the right size when shown.
    void resizeEvent(QResizeEvent*) override {
        const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            // fadeOut() marks its picture of a page with this property; stretching the picture to
            // the new size would distort it.
            if (!child->property("ludoraTransient").toBool())
                child->setGeometry(rect());
        }
    }
};

// Sends the pending history before asking for updates. The state may be destroyed during the first
// wait, so it is held by a QPointer and tested before it is used again.
QCoro::Task<> refreshAfterActivation(AppState* state) {
    QPointer<AppState> self(state);
    Api& api = state->api();
    co_await LocalHistory::flushPending(api);
    if (self)
        co_await self->refreshUpdates();
}

// A title such as "Saga [*]" becomes "Saga [*][*]", which Qt displays as "Saga [*]" again.
QString escapeTitle(QString title) {
    // "[*]" is Qt's placeholder for the modified mark.
    return title.replace(u"[*]"_s, u"[*][*]"_s);
}

} // namespace

// The parts are built first, then connected, then synchronised once. The signals report only later
// changes, so a page, reader, sheet or toast already present in the state would not appear without
// the four calls at the end.
RootView::RootView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(u"rootView"_s);
    setMinimumSize(960, 620);
    installKeyboardNavigation();

    buildSplit();
    buildToast();
    new KeyHandler(state, this, this); // the window owns it
    followState();

    syncPages();
    syncReader();
    syncSheets();
    syncToast();
}

void RootView::buildSplit() {
    m_split = new QWidget(this);
    auto* splitLayout = new QVBoxLayout(m_split);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new RuleSplitter(Qt::Horizontal);
    // A drag cannot squeeze the sidebar to nothing, so m_sidebarShown stays the one answer to
    // whether it is shown.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    splitLayout->addWidget(m_splitter);

    m_sidebar = new Sidebar(m_state);
    m_splitter->addWidget(m_sidebar);

    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new MainToolbar(m_state);
    column->addWidget(m_toolbar);
    // The host holds the focus when no control of the page has it: a screen
    // reader hears it as the page, by its title.
    setAccessibleRole(DetailHost::staticMetaObject, QAccessible::Pane);
    m_detail = new DetailHost;
    m_detail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The window starts with the focus on the page, not in the search field.
    m_detail->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(m_detail, 1);
    m_splitter->addWidget(m_column);
    // With stretch 0 the sidebar keeps its width when the window grows, and the page column takes
    // the added space.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // 1320 is the default width of MainWindow, so at that size the sidebar starts at its ideal
    // width.
    m_splitter->setSizes({Sidebar::kIdealWidth, 1320 - Sidebar::kIdealWidth});
}

void RootView::buildToast() {
    m_toast = new ToastOverlay(this);
    // The id is compared because a request can be late: if toast 4 asks to be cleared when toast 5
    // is already in the state, toast 5 must stay.
    connect(m_toast, &ToastOverlay::clearRequested, this, [this](quint64 id) {
        if (m_state.toast() && m_state.toast()->id == id)
            m_state.setToast(std::nullopt);
    });
    // The action is copied out of the state before it runs, since it may itself set another toast
    // and so replace the stored one.
    connect(m_toast, &ToastOverlay::actionRequested, this, [this](quint64) {
        if (const auto action = m_state.toastAction())
            action();
    });
}

// Records the visited sections before the first syncPages(), which builds root screens only for
// those. Home is always among them, even when the program starts in another section.
void RootView::followState() {
    m_visited.insert(Tab::home);
    m_visited.insert(m_state.tab());
    connect(&m_state, &AppState::tabChanged, this, [this] {
        m_visited.insert(m_state.tab());
        syncPages();
        updateTitle();
    });
    connect(&m_state, &AppState::stacksChanged, this, [this] {
        syncPages();
        updateTitle();
    });
    connect(&m_state, &AppState::readerChanged, this, &RootView::syncReader);
    connect(&m_state, &AppState::showAuthChanged, this, &RootView::syncSheets);
    connect(&m_state, &AppState::showCategoriesChanged, this, &RootView::syncSheets);
    connect(&m_state, &AppState::toastChanged, this, &RootView::syncToast);
    connect(&m_state, &AppState::focusSearchChanged, this, &RootView::onFocusSearch);
    connect(&m_state.api(), &Api::userChanged, this, &RootView::onUserChanged);
    // Activation before the first show is ignored; startUp() does the first refresh itself, after
    // the session has been set up.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive && m_started)
            ludora::refreshAfterActivation(&m_state);
    });
}

RootView::~RootView() = default;

// Builds the root screen of one section. The shell has to exist before the screen that takes it,
// so it starts without a parent and is then made a child of the screen. It is deleted with the
// screen and needs no other owner.
QWidget* RootView::tabRoot(Tab tab, AppState& state, QWidget* parent) {
    // No default: a new tab does not build until it has its screen.
    switch (tab) {
    case Tab::home: {
        auto* shell = new AppHomeShell(state);
        auto* screen = new HomeScreen(state.api(), shell, parent);
        shell->setParent(screen);
        return screen;
    }
    case Tab::library: {
        auto* shell = new AppLibraryShell(state);
        auto* screen = new LibraryView(state.api(), shell, parent);
        shell->setParent(screen);
        return screen;
    }
    case Tab::profile: {
        auto* shell = new AppProfileShell(state);
        auto* screen =
            new ProfileView(ProfileModel::Options{&state.api(), nullptr, nullptr, shell, {}}, parent);
        shell->setParent(screen);
        return screen;
    }
    case Tab::discover: {
        auto* shell = new AppCatalogShell(state);
        auto* screen = new DiscoverScreen(state.api(), shell, parent);
        shell->setParent(screen);
        return screen;
    }
    }
    Q_UNREACHABLE();
    return nullptr;
}

// Names the page on top of the current stack, or the section when the stack is empty.
// updateTitle() uses the result for both the window and the page's accessible name.
QString RootView::windowTitle(const AppState& state) {
    const QList<PageEntry> stack = state.currentStack();
    if (stack.isEmpty())
        return tabTitle(state.tab());
    // There is no catch-all case, so a new kind of route needs its own title here. A comic with an
    // empty title is shown as "Comic".
    return stack.last().route.visit(
        [](const Route::ComicPage& p) { return p.comic.title.isEmpty() ? u"Comic"_s : p.comic.title; },
        [](const Route::Comments& p) -> QString { return u"Discussion · "_s + p.title; },
        [](const Route::Category& p) { return p.name; }, [](const Route::Collection& p) { return p.title; },
        [](const Route::Club&) { return u"Reading club"_s; },
        [](const Route::Quotes&) { return u"Quotes"_s; });
}

// A link that does not parse is ignored without a message.
void RootView::openLink(const QString& link) {
    const auto target = DeepLink::parse(link);
    if (!target)
        return;
    if (target->kind == DeepLink::Kind::reader) {
        m_state.openReader(target->chapter, target->page, -1);
        return;
    }
    // The reader is closed first; otherwise the new page would open underneath it and
    // followPageFocus() would leave the focus in the reader.
    m_state.closeReaderIfOpen();
    m_state.push(Route::comic(Comic(target->id, QString(), QString())));
}

// Does nothing for an equal value, so the menu command and this view can be connected in both
// directions without calling each other endlessly.
void RootView::setSidebarShown(bool shown) {
    if (shown == m_sidebarShown)
        return;
    m_sidebarShown = shown;
    m_sidebar->setVisible(shown);
    Q_EMIT sidebarShownChanged(shown);
}

// The title is set here and not in the constructor, because window() is the real top-level window
// only once the view has been placed in it. m_started keeps a window that is hidden and shown
// again from starting a second session.
void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTitle();
    if (!m_started) {
        m_started = true;
        // A control that has already been given the focus keeps it.
        if (!window()->focusWidget())
            m_detail->setFocus(Qt::OtherFocusReason);
        startUp();
    }
}

// The split and the reader are not in a layout, as the reader has to cover the whole split; both
// are sized here.
void RootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_split->setGeometry(rect());
    if (m_reader)
        m_reader->setGeometry(rect());
}

// Sets up the session, then loads the updates. The view can be destroyed during either wait, so no
// member is touched after one until the result or the QPointer has been checked.
QCoro::Task<> RootView::startUp() {
    QPointer<RootView> self(this);
    Api& api = m_state.api();
    QCoro::Task<> session = api.bootstrap(false);
    const OwnedReply started = co_await ownedStep(this, std::move(session));
    if (started.dropped())
        co_return;
    // A failed start is only reported; the steps below still run, so the sidebar gets its answer
    // in that case too.
    if (started.error)
        m_state.showToast(started.error->localizedDescription(), true);
    m_sidebar->startUpAnswered();
    // From here on onUserChanged() reacts. While m_lastUser is negative it ignores the signal, so
    // the user found by bootstrap() does not count as a change and the stacks survive.
    m_lastUser = signedInUserId(api);
    co_await m_state.refreshUpdates();
    if (!self)
        co_return;
    m_startUpDone = true;
}

// On a real change of user, empties the stacks of pages opened for the previous one and loads the
// updates again. A repeated signal for the same id does nothing.
void RootView::onUserChanged() {
    const qint64 user = signedInUserId(m_state.api());
    if (m_lastUser < 0 || user == m_lastUser)
        return;
    // Stored before the state is changed, so a signal raised by the steps below finds an equal id
    // and returns.
    m_lastUser = user;
    m_state.setStacks({});
    m_state.bumpRefreshTick();
    m_state.refreshUpdates();
}

// Brings the pages in line with the stacks in a fixed order: make what is missing, drop what has
// left, hide the others, show the target, then move the focus. The focus is read at the start
// because Qt takes it away from a widget that gets hidden.
void RootView::syncPages() {
    // Before anything hides: where the focus is now.
    QWidget* focus = focusInWindow();
    for (Tab tab : kAllTabs) {
        // A root screen is built on the first visit to its section and kept afterwards, so its
        // contents and scroll position survive a change of section.
        if (m_visited.contains(tab) && !m_roots.contains(tab)) {
            // Made inside the host: moving a built screen there would pass the
            // style down its whole tree again.
            QWidget* root = tabRoot(tab, m_state, m_detail);
            root->setGeometry(m_detail->rect());
            // Hidden explicitly, as Qt would otherwise show the child together with its parent
            // when the window first appears.
            root->hide();
            m_roots.insert(tab, root);
        }
    }

    // Example: with entry 7 on the stack, pushing 9 gives alive {7, 9} and created {9}, so page 9
    // is the target and counts as pushed. Going back leaves alive {7}, and page 9 is removed.
    QSet<quint64> alive;
    QSet<quint64> created;
    for (Tab tab : kAllTabs) {
        const QList<PageEntry> entries = m_state.stack(tab);
        for (const PageEntry& entry : entries) {
            alive.insert(entry.id);
            if (m_pages.contains(entry.id))
                continue;
            auto* page = new RouteView(entry.route, m_state, m_detail);
            page->setGeometry(m_detail->rect());
            page->hide();
            m_pages.insert(entry.id, page);
            created.insert(entry.id);
        }
    }
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (alive.contains(it.key())) {
            ++it;
            continue;
        }
        RouteView* gone = it.value();
        // The picture has to be taken before hide(), since fadeOut() does nothing for a page that
        // is not visible.
        if (gone == m_visible)
            fadeOut(gone);
        // The opener of the entry that was on show is kept: followPageFocus() takes it below to
        // return the focus. Openers of other removed entries are no longer needed.
        if (it.key() != m_visibleEntry)
            m_openers.remove(it.key());
        // Later, not now: the page may be the one whose button asked to go back.
        gone->hide();
        gone->deleteLater();
        it = m_pages.erase(it);
    }

    // The target is the top entry of the current stack, or the section's root screen when that
    // stack is empty.
    const QList<PageEntry> current = m_state.currentStack();
    QWidget* target = current.isEmpty() ? m_roots.value(m_state.tab()) : m_pages.value(current.last().id);
    for (QWidget* root : std::as_const(m_roots)) {
        if (root != target)
            root->hide();
    }
    for (RouteView* page : std::as_const(m_pages)) {
        if (page != target)
            page->hide();
    }
    if (!target)
        return;
    // Only an entry made in this very call counts as pushed. A return to an existing page, or to
    // another section with a page already open, neither slides in nor replaces a recorded opener.
    const bool pushed = !current.isEmpty() && created.contains(current.last().id);
    const bool changed = target != m_visible;
    // The old values are saved before they are overwritten, as followPageFocus() needs both sides.
    // The previous page may already be waiting for deleteLater(), but it exists until the event
    // loop runs again and can still be asked about its children.
    QWidget* previous = m_visible;
    const Tab previousTab = m_visibleTab;
    const quint64 previousEntry = m_visibleEntry;
    m_visible = target;
    m_visibleTab = m_state.tab();
    m_visibleEntry = current.isEmpty() ? 0 : current.last().id;
    target->setGeometry(m_detail->rect());
    target->show();
    if (changed && pushed && isVisible())
        animateIn(target);
    if (changed)
        followPageFocus(previous, previousTab, previousEntry, focus, pushed);
}

// An open reader covers the page, so the page offers no stops then.
QList<QWidget*> RootView::tabStops() {
    return m_reader ? QList<QWidget*>{} : tabStopsInReadingOrder(m_visible);
}

// Puts the page's stops in reading order, directly after the stop that precedes the page in the
// window. Without any stops the existing chain is left as it is.
void RootView::orderTabChain() {
    if (!m_visible || m_reader)
        return;
    const QList<QWidget*> stops = tabStops();
    if (!stops.isEmpty())
        chainTabStops(stopBefore(m_visible), stops);
}

// Returns the widget that has the focus in this window, or would get it on activation, and null
// when there is none. Widgets of other windows are never returned, so callers can compare the
// result with their own pages.
QWidget* RootView::focusInWindow() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == window())
        return focus;
    // Another window (a sheet, the settings) is active: what this one will
    // give the focus to when it is active again.
    focus = window() ? window()->focusWidget() : nullptr;
    return focus && focus->window() == window() ? focus : nullptr;
}

// Returns false, without moving the focus, when the opener is null, sits in another window or
// cannot take the focus now. Callers then fall back to focusFirstStop().
bool RootView::giveFocusBack(QWidget* opener) {
    if (!opener || opener->window() != window() || !isTabStop(opener))
        return false;
    opener->setFocus(navigationFocusReason(opener));
    return true;
}

// Focuses the page's first stop, or the page itself if it has none yet, and then watches the page
// through an application-wide event filter. An earlier watch is ended first, so one page at most
// is followed.
void RootView::focusFirstStop(QWidget* page) {
    stopWatchingPage();
    if (!page)
        return;
    QWidget* first = firstTabStop(page);
    if (first)
        first->setFocus(navigationFocusReason(first));
    else
        page->setFocus(Qt::OtherFocusReason);
    // A page still loading shows or enables its controls later (the read
    // button once the issues are known): until the user acts, the focus
    // follows its first one.
    m_pendingFocus = page;
    // Remembered so that focusPendingPage() can tell a focus placed by this class from one that
    // the user or other code has moved.
    m_placedFocus = first ? first : page;
    qApp->installEventFilter(this);
}

// The filter sees the events of the whole application, so it is removed as soon as the watch ends.
// Calling this without a watch is harmless.
void RootView::stopWatchingPage() {
    if (m_pendingFocus || m_placedFocus)
        qApp->removeEventFilter(this);
    m_pendingFocus = nullptr;
    m_placedFocus = nullptr;
}

// Runs when something in the watched page is shown or enabled, and moves the focus to what is now
// the first stop. The watch ends if the page is no longer the one on show or a reader has opened.
void RootView::focusPendingPage() {
    QWidget* page = m_pendingFocus;
    if (!page || page != m_visible || !page->isVisible() || m_reader) {
        stopWatchingPage();
        return;
    }
    QWidget* focus = focusInWindow();
    // The focus may still be on the placed widget, on the page or on the page area, where it can
    // land when a control disappears. Anywhere else means it was moved on purpose.
    if (focus != m_placedFocus && focus != page && focus != m_detail) {
        stopWatchingPage(); // it went elsewhere
        return;
    }
    // Example: a page opens with its second button as the only enabled one, which gets the focus.
    // When the first button is enabled, the focus moves up to it.
    QWidget* first = firstTabStop(page);
    if (first && first != focus) {
        m_placedFocus = first;
        first->setFocus(navigationFocusReason(first));
    }
}

bool RootView::eventFilter(QObject* watched, QEvent* event) {
    // Only while a new page is watched (focusFirstStop).
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        // Only input from the window system ends the watch; key or mouse events sent by the
        // program itself do not count as the user acting.
        if (event->spontaneous())
            stopWatchingPage();
        break;
    case QEvent::Show:
    case QEvent::EnabledChange:
        // At once, so a key pressed right after goes to the new first stop.
        if (m_pendingFocus && watched->isWidgetType() &&
            m_pendingFocus->isAncestorOf(static_cast<QWidget*>(watched)))
            focusPendingPage();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Called after a sheet has been cleared from its member. The focus returns to the opener if that
// can still take it, else to the first stop of the current page.
void RootView::sheetClosed(QWidget* opener) {
    // A sheet that led elsewhere (a category opened) leaves the focus to
    // that page.
    if (m_reader)
        return;
    QWidget* focus = focusInWindow();
    if (focus && focus != opener && focus != m_detail && focus->isVisible())
        return;
    if (!giveFocusBack(opener))
        focusFirstStop(m_visible);
}

// Decides where the focus goes after the visible page has changed. The order of the cases matters:
// an open reader comes first, then a change of section, then a pushed page, and what remains is a
// step back.
void RootView::followPageFocus(QWidget* previous, Tab previousTab, quint64 previousEntry, QWidget* focus,
                               bool pushed) {
    QWidget* page = m_visible;
    if (m_reader) {
        // The reader has the focus and gives it back when it closes; back
        // from a page it opened is back to what opened the reader.
        if (pushed && m_readerOpener)
            m_openers.insert(m_visibleEntry, m_readerOpener);
        return;
    }
    if (!page)
        return;
    // No focus at all, or focus on the bare page area, counts as being on the page, so a keyboard
    // user is never left without a place.
    const bool focusWasOnPage =
        !focus || focus == m_detail || (previous && (focus == previous || previous->isAncestorOf(focus)));
    if (m_state.tab() != previousTab) {
        // Another section: the focus stays in the sidebar or the toolbar;
        // from the page that went, it goes where it was on this one.
        if (!focusWasOnPage)
            return;
        // Qt remembers the last focused child of a widget even while it is hidden, so no record
        // per section is needed.
        QWidget* last = page->focusWidget();
        if (!(last && page->isAncestorOf(last) && giveFocusBack(last)))
            focusFirstStop(page);
        return;
    }
    if (pushed) {
        // A control already inside the new page is not its opener. One in the sidebar or toolbar
        // is recorded like one on the previous page.
        if (focus && !page->isAncestorOf(focus))
            m_openers.insert(m_visibleEntry, focus);
        focusFirstStop(page);
        return;
    }
    // Back: to the control that opened the page that went.
    const bool inSidebar = focus && m_sidebar->isAncestorOf(focus);
    // take() also removes the record, as the entry is gone. Without a usable opener, a focus in
    // the sidebar stays there instead of jumping to the page.
    if (!giveFocusBack(m_openers.take(previousEntry)) && !inSidebar)
        focusFirstStop(page);
}

// Slides the page in from the right while it fades in. Animation and effect belong to the page, so
// they go with it if it is deleted midway.
void RootView::animateIn(QWidget* page) {
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(page);
    animation->setDuration(kPageAnimationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> guard(page);
    connect(animation, &QVariantAnimation::valueChanged, page, [guard, effect](const QVariant& value) {
        if (!guard)
            return;
        const qreal t = value.toReal();
        effect->setOpacity(t);
        // With the easing curve, half the time (80 ms) gives t = 0.875, so 3 of the 24 pixels
        // remain and the opacity is 0.875.
        guard->move(qRound(kPageSlide * (1 - t)), 0);
    });
    connect(animation, &QVariantAnimation::finished, page, [guard] {
        if (!guard)
            return;
        guard->move(0, 0);
        // An effect makes Qt draw the page through an off-screen picture, so it is removed once
        // the page is opaque. Qt deletes the effect here.
        guard->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Lets the caller hide and delete the page at once while a still picture of it fades. Nothing
// happens if the view or the page is not visible.
void RootView::fadeOut(QWidget* page) {
    if (!isVisible() || !page->isVisible())
        return;
    // The page goes now; a picture of it fades out in its place.
    auto* ghost = new QLabel(m_detail);
    ghost->setProperty("ludoraTransient", true);
    // Clicks during the fade go to the new page underneath.
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(page->grab());
    ghost->setGeometry(page->geometry());
    ghost->show();
    ghost->raise();
    auto* effect = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(ghost);
    animation->setDuration(kPageAnimationMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(value.toReal()); });
    // The picture removes itself after the fade. The animation is its child, and so goes too if
    // the picture is deleted earlier with the page area.
    connect(animation, &QVariantAnimation::finished, ghost, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Makes the reader widget match the state's request: closes it, opens it or replaces it. The
// request's id decides whether the open reader is already the right one, so a repeated signal does
// not rebuild it.
void RootView::syncReader() {
    const std::optional<ReaderRequest>& request = m_state.reader();
    if (request && m_reader && request->id == m_readerId)
        return;
    if (!request && !m_reader)
        return;

    QWidget* old = m_reader;
    // Cleared before the focus is handed back below: focusPendingPage() ends its watch, and
    // tabStops() returns nothing, for as long as m_reader is set.
    m_reader = nullptr;
    m_readerId = 0;
    if (!request) {
        // Back to the split view, with the reader fading out over it.
        m_split->show();
        // Leaving the screen stops the reader at once, not after its fade.
        if (auto* screen = qobject_cast<ReaderScreen*>(old))
            screen->model().stop();
        if (old) {
            // The focus is moved only if the reader had it, either now or as the widget this
            // window remembers while another window is active.
            const bool hadFocus = old->hasFocus() || old->isAncestorOf(QApplication::focusWidget()) ||
                                  old->isAncestorOf(window()->focusWidget());
            if (hadFocus) {
                // Back to what opened the reader, or to the page that now
                // stands in its place.
                const QList<PageEntry> stack = m_state.currentStack();
                const quint64 top = stack.isEmpty() ? 0 : stack.last().id;
                // Example: the reader was opened from entry 9. If 9 is still on top, the focus
                // goes back to the control that opened the reader; if the reader pushed entry 12,
                // it goes to the first stop of page 12.
                const bool samePage = m_state.tab() == m_readerTab && top == m_readerEntry;
                if (!(samePage && giveFocusBack(m_readerOpener)))
                    focusFirstStop(m_visible);
            }
            auto* effect = new QGraphicsOpacityEffect(old);
            old->setGraphicsEffect(effect);
            // The split is usable again during the fade, so the mouse has to reach it through the
            // fading reader.
            old->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* animation = new QVariantAnimation(old);
            // With a duration of 0 the animation ends at once but still sends finished(), so the
            // reader is deleted in a hidden window too.
            animation->setDuration(isVisible() ? kReaderAnimationMs : 0);
            animation->setStartValue(1.0);
            animation->setEndValue(0.0);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            connect(animation, &QVariantAnimation::valueChanged, effect,
                    [effect](const QVariant& value) { effect->setOpacity(value.toReal()); });
            connect(animation, &QVariantAnimation::finished, old, &QObject::deleteLater);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
        m_toast->raiseAboveSiblings();
        return;
    }

    if (!old) {
        // Read before the new reader takes the focus, and only when no reader was open. A
        // replacement keeps the first opener, since the old reader's own controls are about to go.
        m_readerOpener = focusInWindow();
        const QList<PageEntry> stack = m_state.currentStack();
        m_readerEntry = stack.isEmpty() ? 0 : stack.last().id;
        m_readerTab = m_state.tab();
    }
    // A new request replaces the reader entirely (later, as the old reader
    // may be what asked for the new one).
    if (old) {
        old->hide();
        old->deleteLater();
    }
    ReaderServices services;
    services.api = &m_state.api();
    // The reader closes by asking the state; the resulting readerChanged signal leads back here,
    // where the widget is removed. It must not delete itself.
    auto* reader = new ReaderScreen(
        *request, services, ReaderParts::standard(), [state = &m_state] { state->closeReader(); }, this);
    connect(&reader->model(), &ReaderModel::toast, &m_state,
            [state = &m_state](const QString& text, bool isError) { state->showToast(text, isError); });
    connect(&reader->model(), &ReaderModel::fullScreenRequested, &m_state, &AppState::setReaderFullScreen);
    // Leaving to the comic's page goes through the shell's stacks.
    auto* shell = new ReaderShell(m_state, reader);
    // The shell is a child of the reader, so it lasts as long as the reader does, including the
    // fade after closing.
    reader->model().setShell(shell, shell);
    m_reader = reader;
    m_readerId = request->id;
    reader->setGeometry(rect());
    reader->show();
    reader->raise();
    reader->setFocus();
    m_toast->raiseAboveSiblings();
    // In a hidden window there is nothing to animate, so the split is hidden right away and not at
    // the end of a fade.
    if (!isVisible()) {
        m_split->hide();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(reader);
    effect->setOpacity(0);
    reader->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(reader);
    animation->setDuration(kReaderAnimationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> guard(reader);
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(value.toReal()); });
    connect(animation, &QVariantAnimation::finished, reader, [this, guard] {
        if (!guard)
            return;
        guard->setGraphicsEffect(nullptr);
        // The split stays visible under the fade and is hidden only if this reader is still the
        // current one. If it was closed meanwhile, hiding the split would leave the window empty.
        if (m_reader == guard)
            m_split->hide();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Opens or closes the two sheets to match their flags in the state. A sheet can be closed from its
// own controls or through its flag; both ways end in reject().
void RootView::syncSheets() {
    QWidget* host = window();
    if (m_state.showAuth() && !m_authSheet) {
        // The toast may come after the sheet has gone: it holds only the state.
        QPointer<AppState> state(&m_state);
        auto* content = new AuthView(m_state.api(), [state](const QString& text) {
            if (state)
                state->showToast(text, false);
        });
        QPointer<AuthView> view(content);
        m_authOpener = focusInWindow();
        m_authSheet = new SheetHost(
            host, u"Sign in"_s, content,
            [this, view] {
                // The typed password is dropped right here, because deleteLater() leaves the form
                // in memory until the event loop runs again.
                if (view)
                    view->discardPassword();
                SheetHost* sheet = m_authSheet;
                // Cleared before the flag changes: setShowAuth(false) can lead straight back into
                // syncSheets(), which would otherwise find the sheet still set and reject it a
                // second time.
                m_authSheet = nullptr;
                m_state.setShowAuth(false);
                if (sheet)
                    sheet->deleteLater();
                sheetClosed(m_authOpener);
            },
            SheetHost::Chrome::none);
        connect(content, &AuthView::closeRequested, m_authSheet, &QDialog::reject);
        m_authSheet->open();
    } else if (!m_state.showAuth() && m_authSheet) {
        m_authSheet->reject();
    }
    if (m_state.showCategories() && !m_categoriesSheet) {
        auto* content = newCategoriesSheet(m_state);
        m_categoriesOpener = focusInWindow();
        m_categoriesSheet = new SheetHost(
            host, u"All categories"_s, content,
            [this] {
                SheetHost* sheet = m_categoriesSheet;
                // The same order as for the sign-in sheet: first the member, then the flag, and
                // the focus last, once the state is settled.
                m_categoriesSheet = nullptr;
                m_state.setShowCategories(false);
                if (sheet)
                    sheet->deleteLater();
                sheetClosed(m_categoriesOpener);
            },
            SheetHost::Chrome::none);
        connect(content, &CategoriesSheet::closeRequested, m_categoriesSheet, &QDialog::reject);
        m_categoriesSheet->open();
    } else if (!m_state.showCategories() && m_categoriesSheet) {
        m_categoriesSheet->reject();
    }
}

// The toast is raised each time, since a reader opened in the meantime has been raised above its
// siblings.
void RootView::syncToast() {
    m_toast->setToast(m_state.toast());
    m_toast->raiseAboveSiblings();
}

void RootView::updateTitle() {
    QWidget* host = window();
    if (host)
        host->setWindowTitle(escapeTitle(windowTitle(m_state)));
    // The accessible name gets the plain title, as the "[*]" marker has a meaning only in window
    // titles.
    m_detail->setAccessibleName(windowTitle(m_state));
}

// Answers a request to focus the search field after a short delay. A second request within the 150
// ms joins the first, as m_focusPending is set.
void RootView::onFocusSearch() {
    if (!m_state.focusSearch() || m_focusPending)
        return;
    m_focusPending = true;
    QTimer::singleShot(kFocusDelayMs, this, [this] {
        m_focusPending = false;
        // The toolbar is hidden along with the split while the reader is open; the request is then
        // dropped, because the flag is cleared either way.
        if (m_toolbar->isVisibleTo(window()))
            m_toolbar->searchField()->focusField();
        m_state.setFocusSearch(false);
    });
}

} // namespace ludora

#include "RootView.moc"
