/*
 * Builds the scrolling comic page and ties one DetailModel to the hero, the issue panel, the side
 * column and the shelf of similar comics. Signals from the model, the API and the downloads mostly
 * end in scheduleRefresh, which merges a burst into one refresh; new issues take refreshNow, which
 * also settles the layout. The first show starts the load, and a change of user, a request from
 * the shell or a retry starts it again. Actions go to the shell or the model, and callbacks that
 * may run later hold guarded pointers, since the page can be gone by then.
 */
#include "detail/DetailView.h"

#include "components/ComicMenu.h"
#include "components/Palette.h"
#include "components/Shelf.h"
#include "components/StateView.h"
#include "components/TextPromptSheet.h"
#include "detail/DetailHero.h"
#include "detail/DetailIssuePanel.h"
#include "detail/DetailSheets.h"
#include "detail/DetailShell.h"
#include "detail/DetailSideColumn.h"
#include "detail/DetailTexts.h"
#include "detail/DetailWidgets.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/Prefs.h"
#include "service/ReadingStatuses.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Signed out counts as user 0, so signing in and signing out both show up as a change of id.
qint64 userIdOf(const Api& api) {
    return api.user() ? jsonInt(*api.user(), "id", 0) : 0;
}

// The page's background under everything it holds.
class PageCanvas final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Palette::background());
    }
};

} // namespace

// Services left null fall back to the shared API and downloads, while the image cache is passed on
// as given. The model is made before the widgets, which are handed this view, and the signals are
// connected only once every part that refresh touches exists.
DetailView::DetailView(const Comic& comic, DetailShell* shell, Services services, QWidget* parent)
    : QScrollArea(parent), m_shell(shell), m_api(services.api ? services.api : &Api::shared()),
      m_downloads(services.downloads ? services.downloads : &Downloads::shared()), m_images(services.images) {
    setObjectName(u"detailView"_s);
    m_model = new DetailModel(comic, modelShell(), m_api, m_downloads, this);
    // Remembered from the start, so that a userChanged signal for the same account does not load
    // the page a second time.
    m_lastUser = userIdOf(*m_api);

    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);

    m_page = new PageCanvas;
    auto* page = new QVBoxLayout(m_page);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    page->addWidget(buildErrorBox());

    m_hero = new DetailHero(*this, m_page);
    page->addWidget(m_hero);

    // applyWidth casts m_body back to DetailCenteredBox to reach the inner layout, so the two must
    // change together.
    m_body = new DetailCenteredBox(buildBody(), kMaxContentWidth, m_page);
    page->addWidget(m_body);
    // Takes up the spare height when the page is shorter than the viewport, which keeps the
    // content at the top.
    page->addStretch(1);
    setWidget(m_page);

    connect(m_model, &DetailModel::changed, this, &DetailView::scheduleRefresh);
    // New issues are shown at once: a pass left for later comes after the
    // frame that is already due, which would show the page without them.
    connect(m_model, &DetailModel::issuesChanged, this, &DetailView::refreshNow);
    connect(m_api, &Api::flagsChanged, this, &DetailView::scheduleRefresh);
    connect(m_api, &Api::userChanged, this, [this] {
        scheduleRefresh();
        const qint64 user = userIdOf(*m_api);
        // The same account with new data needs only the refresh queued above; a load is for
        // another user.
        if (user == m_lastUser)
            return;
        m_lastUser = user;
        startLoad();
    });
    // This goes to the model rather than to a refresh, because the rows read their downloaded mark
    // from the model's own set.
    connect(m_downloads, &Downloads::versionChanged, m_model, &DetailModel::refreshDownloaded);
    connect(m_downloads, &Downloads::activeChanged, this, &DetailView::scheduleRefresh);
    connect(m_downloads, &Downloads::lastMessageChanged, this, &DetailView::showDownloadMessage);
    connect(m_shell, &DetailShell::refreshRequested, this, &DetailView::startLoad);
    // The canvas asks the palette for its colour while painting, so a repaint is enough to follow
    // a change of appearance.
    connect(&Appearance::instance(), &Appearance::changed, this, [this] { m_page->update(); });

    // The width comes first, so the side column knows whether it stands beside the panel before
    // refresh fills it.
    applyWidth();
    refresh();
}

// The error block, which takes the place of the whole page.
QWidget* DetailView::buildErrorBox() {
    m_errorBox = new QWidget(m_page);
    auto* errorBox = new QVBoxLayout(m_errorBox);
    errorBox->setContentsMargins(20, 40, 20, 20);
    // The message is left empty here; refresh puts the model's error in before the block is seen
    // with one.
    m_errorState = new StateView({u"exclamationmark.triangle"_s, u"This comic couldn’t open"_s, QString(),
                                  u"Try again"_s, [this] { retry(); }, false},
                                 m_errorBox);
    errorBox->addWidget(m_errorState);
    errorBox->addStretch(1);
    return m_errorBox;
}

// Under the hero: the issue panel beside (or over) the side column, then "More like this".
QWidget* DetailView::buildBody() {
    auto* bodyInner = new QWidget;
    auto* body = new QVBoxLayout(bodyInner);
    body->setSpacing(4);
    auto* columns = new QBoxLayout(QBoxLayout::LeftToRight);
    columns->setSpacing(28);
    // Each column sits at the top of a holder as tall as the row: aligning
    // the column itself would keep a height measured before its text wrapped.
    auto topOf = [bodyInner](QWidget* column) {
        auto* holder = new QWidget(bodyInner);
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        column->setParent(holder);
        stack->addWidget(column);
        stack->addStretch(1);
        return holder;
    };
    m_issuePanel = new DetailIssuePanel(*this, bodyInner);
    m_panelHolder = topOf(m_issuePanel);
    columns->addWidget(m_panelHolder, 1);
    m_side = new DetailSideColumn(*this, bodyInner);
    m_sideHolder = topOf(m_side);
    columns->addWidget(m_sideHolder, 0);
    // applyWidth finds this layout as item 0 of the body, and gives the stretch to the issue panel
    // as item 0 of the columns. Nothing may be inserted before either of them.
    body->addLayout(columns);
    m_similar = new Shelf(Shelf::Options{u"More like this"_s,
                                         u"Shares categories, then ordered by catalog rating"_s,
                                         {},
                                         [](const Comic&) { return QString(); },
                                         {},
                                         150},
                          bodyInner, m_images);
    body->addWidget(m_similar);
    return bodyInner;
}

// The sheets are children of the window, not of this page, so Qt would not delete them along with
// it.
DetailView::~DetailView() {
    // Sheets of this page close with it.
    if (m_goalSheet)
        m_goalSheet->reject();
    if (m_characterSheet)
        m_characterSheet->reject();
}

Api& DetailView::api() const {
    return *m_api;
}

Downloads& DetailView::downloads() const {
    return *m_downloads;
}

// The viewport leaves out the vertical scroll bar, so this is the width the content really gets.
int DetailView::pageWidth() const {
    return viewport()->width();
}

bool DetailView::signedIn() const {
    return m_api->user().has_value();
}

bool DetailView::featuresOn() const {
    return jsonBool(m_api->flags(), "features", false);
}

bool DetailView::communityOn() const {
    return jsonBool(m_api->flags(), "community", false);
}

// Wraps the shell in callbacks for the model. They hold a guarded pointer, so a call made after
// the shell is gone does nothing instead of reaching a deleted object.
DetailModel::Shell DetailView::modelShell() {
    QPointer<DetailShell> shell(m_shell);
    DetailModel::Shell s;
    // True means the action must stop. Without a shell the answer is true as well, so the model
    // does not go on as if signed in.
    s.needsSignIn = [shell](const QString& message) { return !shell || shell->needsSignIn(message); };
    s.toast = [shell](const QString& text, bool isError) {
        if (shell)
            shell->showToast(text, isError);
    };
    s.actionToast = [shell](const QString& text, const QString& title, bool isError,
                            std::function<void()> action) {
        // The order of the arguments differs: the model passes the error flag before the action,
        // the shell takes it last.
        if (shell)
            shell->showActionToast(text, title, std::move(action), isError);
    };
    return s;
}

void DetailView::setExpanded(bool expanded) {
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    refresh();
}

// ---- loading ----

void DetailView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // Tab switches show the page again; it loads on its first show only.
    if (m_shown) {
        // Marks the goal as unread before the queued refresh, which then takes it from the
        // preferences again.
        m_side->reloadGoal();
        scheduleRefresh();
        return;
    }
    m_shown = true;
    startLoad();
}

// Every load of this page goes through here, so m_loadsStarted counts them all.
void DetailView::startLoad() {
    ++m_loadsStarted;
    m_model->load();
}

// The error is cleared before loading because refresh shows the error block for as long as there
// is an error and no details.
void DetailView::retry() {
    m_model->clearError();
    startLoad();
}

// The downloads are shared, so a message is shown only for an issue this page enqueued. Taking the
// id out first means one enqueued issue gives one toast.
void DetailView::showDownloadMessage() {
    const auto& message = m_downloads->lastMessage();
    if (!message || !m_model->enqueued().contains(message->id))
        return;
    m_model->enqueued().remove(message->id);
    m_shell->showToast(message->text, !message->ok);
}

// ---- layout ----

void DetailView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    applyWidth();
}

// Packs the two layout choices into one number, 1 for narrow plus 2 for columns, and stops when it
// is unchanged. A resize from one wide width to another thus leaves the margins and directions
// alone, and the layouts just stretch.
void DetailView::applyWidth() {
    const bool narrow = isNarrow();
    const bool columns = hasColumns();
    const int widthClass = (narrow ? 1 : 0) + (columns ? 2 : 0);
    if (widthClass == m_appliedWidthClass)
        return;
    m_appliedWidthClass = widthClass;
    m_hero->setNarrow(narrow);
    const int pad = narrow ? 20 : 32;
    // The casts rely on what buildBody made: a QVBoxLayout inside the centred box, with the
    // columns as its first item.
    auto* inner = static_cast<DetailCenteredBox*>(m_body)->content();
    auto* body = static_cast<QVBoxLayout*>(inner->layout());
    body->setContentsMargins(pad, 10, pad, 40);
    auto* cols = static_cast<QBoxLayout*>(body->itemAt(0)->layout());
    if (columns) {
        cols->setDirection(QBoxLayout::LeftToRight);
        cols->setSpacing(28);
        // This sets the minimum and the maximum width at once, which is why the stacked case below
        // has to lift both.
        m_sideHolder->setFixedWidth(kSideWidth);
    } else {
        cols->setDirection(QBoxLayout::TopToBottom);
        cols->setSpacing(18);
        m_sideHolder->setMinimumWidth(0);
        m_sideHolder->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Side by side, the issue panel takes the width the side column leaves. When stacked, the same
    // stretch would act on the height, so it is 0.
    cols->setStretch(0, columns ? 1 : 0);
    m_side->setWide(columns);
}

// Merges calls: three signals in one turn of the event loop give one refresh on the next. The
// timer has this view as its context, so it does not fire once the view is destroyed.
void DetailView::scheduleRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_refreshQueued)
            return; // done meanwhile
        // Cleared before refreshing, so a signal raised during the refresh can queue another pass
        // instead of being lost.
        m_refreshQueued = false;
        refresh();
    });
}

// Clearing the flag turns a timer that is already queued into a no-op. The null receiver below
// delivers layout requests to every object of this thread, so layouts outside this page are
// settled too.
void DetailView::refreshNow() {
    m_refreshQueued = false;
    refresh();
    // Laid out now too, or the frame that is due shows the rows at the old
    // height and the next one moves everything. Each level of the nested
    // layouts asks the one above it in a request of its own.
    for (int level = 0; level < 16; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void DetailView::refresh() {
    // The error takes over the page only while there are no details. A later load that fails
    // leaves the comic already shown in place.
    const bool failed = !m_model->detail() && m_model->error();
    m_errorBox->setVisible(failed);
    m_hero->setVisible(!failed);
    m_body->setVisible(!failed);
    if (failed) {
        // Works on a copy of the current content, so the icon, the title and the retry button stay
        // as built and only the text changes.
        StateView::Content content = m_errorState->content();
        content.text = *m_model->error();
        m_errorState->setContent(content);
        // The hidden parts are not refreshed; they catch up at the first refresh without a
        // failure.
        return;
    }
    m_hero->refresh();
    m_issuePanel->refresh();
    m_side->refresh();
    // Compared first, so that the frequent refreshes do not set the same comics on the shelf
    // again.
    if (m_similar->items() != m_model->similar())
        m_similar->setItems(m_model->similar());
}

// ---- what the controls do ----

void DetailView::continueReading() {
    // When the model has no place to start from, the click does nothing.
    const auto start = m_model->seedResume();
    if (start)
        m_shell->openReader(start->chapter, start->page, -1);
}

void DetailView::share() {
    showSharePicker({QVariant(DetailTexts::shareText(m_model->comic(), m_api->endpointURL()))}, window());
}

void DetailView::openDiscussion() {
    m_shell->openComments(m_model->comic().id, m_model->comic().title);
}

void DetailView::openIssue(qint64 issueId) {
    m_shell->openReader(issueId, DetailTexts::openingPage(*m_model, issueId), -1);
}

// The entries are fixed when the menu is built: the read mark passed in decides the wording and
// what the click will do. The callbacks hold guarded pointers because the menu may outlast the
// page.
QList<DetailMenuItem> DetailView::issueMenu(qint64 issueId, bool read) {
    QPointer<DetailView> self(this);
    QPointer<DetailModel> model(m_model);
    QList<DetailMenuItem> items;
    items.append({u"Read"_s, u"book"_s, false, true, [self, issueId] {
                      if (self)
                          self->openIssue(issueId);
                  }});
    // Marking needs both an account and the features flag; without them the menu keeps reading and
    // downloads.
    if (signedIn() && featuresOn()) {
        items.append(DetailMenuItem::separator());
        items.append({read ? u"Mark as unread"_s : u"Mark as read"_s, std::nullopt, false, true,
                      [model, issueId, read] {
                          // The last argument says whether earlier issues are included: false
                          // marks this one alone, while the entry below passes true.
                          if (model)
                              model->markRead(issueId, !read, false);
                      }});
        items.append({u"Mark this and earlier issues read"_s, std::nullopt, false, true, [model, issueId] {
                          if (model)
                              model->markRead(issueId, true, true);
                      }});
    }
    items.append(DetailMenuItem::separator());
    Downloads* downloads = m_downloads;
    // A running download is tested first and gives a disabled entry, so it can be neither started
    // twice nor removed from here.
    if (downloads->isActive(issueId)) {
        // Either the model's set or the store itself is enough, so a set that is not up to date
        // yet does not offer the download again.
        items.append({u"Downloading…"_s, u"arrow.down.circle"_s, false, false, [] {}});
    } else if (m_model->downloaded().contains(issueId) || downloads->isDownloaded(issueId)) {
        QPointer<DetailShell> shell(m_shell);
        QPointer<Downloads> store(downloads);
        items.append({u"Remove download"_s, u"trash"_s, false, true, [shell, store, issueId] {
                          if (!store)
                              return;
                          // Told as it went: a folder that could not be
                          // deleted is no removed download.
                          const bool removed = store->remove(issueId);
                          if (shell)
                              shell->showToast(removed ? u"Download removed"_s
                                                       : u"The download couldn’t be removed."_s,
                                               !removed);
                      }});
    } else {
        items.append({u"Download for offline"_s, u"arrow.down.circle"_s, false, true, [model, issueId] {
                          if (model)
                              model->downloadNext({issueId});
                      }});
    }
    return items;
}

void DetailView::showIssueMenu(qint64 issueId, bool read, std::optional<QPoint> globalPos) {
    popUpDetailMenu(issueMenu(issueId, read), this, globalPos);
}

// When a sign-in is needed the list is empty, and popUp opens no menu for an empty list.
QList<DetailMenuItem> DetailView::statusMenu() {
    if (m_shell->needsSignIn(u"Sign in to use reading lists."_s))
        return {};
    QPointer<DetailModel> model(m_model);
    const std::optional<QString> status = m_model->status();
    QList<DetailMenuItem> items;
    for (const ReadingStatus& entry : readingStatuses()) {
        const QString key = entry.status;
        // Exactly the entry of the current list is ticked. An empty status equals no key, so then
        // none is.
        items.append({entry.label, std::nullopt, status == key, true, [model, key] {
                          if (model)
                              model->setListStatus(key);
                      }});
    }
    items.append(DetailMenuItem::separator());
    items.append({u"Remove from lists"_s, u"minus.circle"_s, false, status.has_value(), [model] {
                      if (model)
                          model->setListStatus(u"none"_s);
                  }});
    return items;
}

// The next issues are chosen while the menu is built and kept in the callbacks, so a click
// downloads what was offered even if the reading place moves meanwhile. An entry with no issues
// left is disabled.
QList<DetailMenuItem> DetailView::downloadsMenu() {
    QPointer<DetailModel> model(m_model);
    QPointer<DetailShell> shell(m_shell);
    const QList<qint64> next3 = m_model->nextIssuesToDownload(3);
    const QList<qint64> next10 = m_model->nextIssuesToDownload(10);
    return {
        {u"Download the next 3 issues"_s, u"arrow.down.circle"_s, false, !next3.isEmpty(),
         [model, next3] {
             if (model)
                 model->downloadNext(next3);
         }},
        {u"Download the next 10 issues"_s, u"arrow.down.circle.dotted"_s, false, !next10.isEmpty(),
         [model, next10] {
             if (model)
                 model->downloadNext(next10);
         }},
        DetailMenuItem::separator(),
        {u"Show downloads"_s, u"tray.full"_s, false, true,
         [shell] {
             if (shell)
                 shell->openLibrary(u"downloads"_s);
         }},
    };
}

// The link entries carry their own copy of the comic and work without the page. Discussion and
// sharing go through the page and check that it is still there.
QList<DetailMenuItem> DetailView::moreMenu() {
    QPointer<DetailView> self(this);
    const Comic comic = m_model->comic();
    return {
        {u"Open discussion"_s, u"bubble.left.and.bubble.right"_s, false, true,
         [self] {
             if (self)
                 self->openDiscussion();
         }},
        DetailMenuItem::separator(),
        {u"Copy link"_s, u"link"_s, false, true, [comic] { ComicMenu::copyLink(comic); }},
        {u"Open on the website"_s, u"safari"_s, false, true, [comic] { ComicMenu::openOnWebsite(comic); }},
        {u"Share…"_s, u"square.and.arrow.up"_s, false, true,
         [self] {
             if (self)
                 self->share();
         }},
    };
}

void DetailView::popUp(const QList<DetailMenuItem>& items, QWidget* anchor) {
    if (items.isEmpty())
        return;
    // Under the button when the keyboard asked for it, else at the pointer.
    std::optional<QPoint> at;
    // A mouse click can give the button focus too, so focus alone does not tell. Focus with the
    // pointer elsewhere means the keyboard, and the menu then opens 2 pixels below the button.
    if (anchor && anchor->hasFocus() && !anchor->underMouse())
        at = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
    popUpDetailMenu(items, anchor ? anchor : this, at);
}

// ---- characters ----

void DetailView::showCharacter(qint64 characterId) {
    // Nothing waits for the task; the sheet opens by itself when the character arrives.
    loadCharacter(QPointer<DetailView>(this), characterId);
}

// The guarded pointer is taken by value so the suspended coroutine keeps its own copy. After the
// wait only this pointer may be used to reach the page, and only once it has been tested. A
// missing character opens nothing.
QCoro::Task<> DetailView::loadCharacter(QPointer<DetailView> view, qint64 characterId) {
    const std::optional<DetailCharacter> character = co_await view->m_model->loadCharacter(characterId);
    // The page may have gone while the request ran.
    if (view && character)
        view->presentCharacter(*character);
}

// One character sheet at a time: a new one replaces the one that is open. The reader callback
// needs only the shell, not this page.
void DetailView::presentCharacter(const DetailCharacter& character) {
    if (m_characterSheet)
        m_characterSheet->reject();
    QPointer<DetailShell> shell(m_shell);
    auto* sheet = new DetailCharacterSheet(
        character,
        [shell](qint64 chapter, qint64 page) {
            if (shell)
                shell->openReader(chapter, page, -1);
        },
        window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks only its own window, and open() returns at once, so the page keeps refreshing behind
    // the sheet.
    sheet->setWindowModality(Qt::WindowModal);
    m_characterSheet = sheet;
    sheet->open();
}

// ---- clubs ----

void DetailView::openClub(qint64 clubId) {
    m_shell->openClub(clubId);
}

// The sign-in is asked for before the prompt, so no name is typed in vain. The opener is fetched
// now, which lets the callback run later without touching the page or the shell.
void DetailView::startClub() {
    if (m_shell->needsSignIn(u"Sign in to start a reading club."_s))
        return;
    QPointer<DetailModel> model(m_model);
    auto opener = m_shell->clubOpener();
    TextPrompt prompt;
    prompt.title = u"Start a club"_s;
    prompt.placeholder = u"Club name"_s;
    prompt.ok = u"Start"_s;
    prompt.done = [model, opener](const QString& name) {
        if (model)
            model->startClub(name, opener);
    };
    TextPromptSheet::present(std::move(prompt), this);
}

// Works like startClub, but the text is an invite code and is handed to the model as typed.
void DetailView::joinClub() {
    if (m_shell->needsSignIn(u"Sign in to join a reading club."_s))
        return;
    QPointer<DetailModel> model(m_model);
    auto opener = m_shell->clubOpener();
    TextPrompt prompt;
    prompt.title = u"Join a club"_s;
    prompt.placeholder = u"Invite code"_s;
    prompt.ok = u"Join"_s;
    prompt.done = [model, opener](const QString& text) {
        if (model)
            model->joinClub(text, opener);
    };
    TextPromptSheet::present(std::move(prompt), this);
}

// ---- comments ----

void DetailView::reportComment(const CommentItem& comment) {
    QPointer<DetailView> self(this);
    // Copied out because the callback may run after the referenced comment is gone, for instance
    // when a refresh replaced the rows.
    const qint64 id = comment.id;
    m_shell->reportComment(comment, this, [self, id] {
        if (!self)
            return;
        // The id is noted before the refresh, so that the redraw already sees the comment as
        // reported.
        self->m_reported.insert(id);
        self->refresh();
    });
}

// ---- the reading goal ----

void DetailView::showGoalSheet() {
    if (m_goalSheet)
        return;
    QPointer<DetailView> self(this);
    auto* sheet = new DetailGoalSheet(
        m_model->comic(), m_shell,
        [self] {
            if (self)
                self->goalChanged();
        },
        window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_goalSheet = sheet;
    sheet->open();
}

// The goals are stored as one map keyed by the comic's id as text, so the whole map is read,
// changed and written back. Goals of other comics are kept.
void DetailView::removeGoal() {
    QMap<QString, Prefs::Goal> goals = Prefs::goals();
    goals.remove(QString::number(m_model->comic().id));
    Prefs::saveGoals(goals);
    // Comes after the save, so anything that reads the goals while rescheduling no longer finds
    // this one.
    m_shell->rescheduleChecks();
    goalChanged();
}

// The tick has to move before the refresh: the side column keeps the last tick it read and can
// tell by the difference that its goal is out of date.
void DetailView::goalChanged() {
    ++m_goalTick;
    refresh();
}

} // namespace ludora
