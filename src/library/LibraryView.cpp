/*
 * Shows the Library as one scrolling comic grid whose header carries the title, controls and
 * section chips and whose footer carries what is not a plain comic list: sign-in card, saved
 * pages, state block and downloads list. Signals from the shell, the Api, the downloads and the
 * model mostly end in sync(), which works out the current section afresh and pushes it into the
 * widgets. Requests are started by comparing a key of their inputs with the last one used, and the
 * model's changed signal brings the results back through sync(). Header and footer must both be
 * built before the first sync(), since it touches widgets of each.
 */
#include "library/LibraryView.h"

#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/ComicGrid.h"
#include "components/ConfirmSheet.h"
#include "components/Icons.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "library/LibraryDownloadsGrid.h"
#include "library/LibraryDownloadsList.h"
#include "library/LibrarySavedGrid.h"
#include "library/LibraryShell.h"
#include "platform/FileManager.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/Prefs.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Side of the unread dot in pixels. It sets both the widget's size and the offset worked out in
// placeDot, so the dot stays on the chip's corner if this changes.
constexpr int kDot = 9;

// The card that asks a signed-out user to sign in: a symbol, a title, a
// sentence and the button, on the card colour with a hairline.
class SignInCard final : public QWidget {
public:
    // The callback runs on each click of the button. The card is the connection's context object,
    // so the connection ends with the card.
    explicit SignInCard(std::function<void()> signIn, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(u"librarySignIn"_s);
        setMaximumWidth(460);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(28, 28, 28, 28);
        column->setSpacing(12);
        auto* icon = new QLabel;
        icon->setAlignment(Qt::AlignCenter);
        m_icon = icon;
        column->addWidget(icon);
        auto* title = new TextLabel(u"Sign in to sync your library"_s, Palette::font(17, QFont::Bold),
                                    Palette::Role::ink);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setMaxLines(0);
        column->addWidget(title);
        auto* text = new TextLabel(u"Bookmarks, reading lists and reading history follow your account on the "
                                   u"website, your phone and this computer."_s,
                                   Palette::font(13), Palette::Role::ink2);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setMaxLines(0);
        column->addWidget(text);
        column->addSpacing(4);
        m_button = new PillButton(u"Sign in or create account"_s, PillButtonStyle{true, false});
        m_button->setAccessibleName(u"Sign in or create account"_s);
        connect(m_button, &QAbstractButton::clicked, this, std::move(signIn));
        column->addWidget(m_button, 0, Qt::AlignHCenter);
        // The accent colour is baked into the pixmap, so it is drawn once here and again on each
        // appearance change. m_icon must be set by then.
        syncIcon();
        connect(&Appearance::instance(), &Appearance::changed, this, [this] {
            syncIcon();
            update();
        });
    }
    QAbstractButton* button() const { return m_button; }
    bool hasHeightForWidth() const override { return true; }
    // The wrapped sentence needs more height the narrower the card is, so the height is asked of
    // the layout, margins included, for the width on offer.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the one-pixel hairline inside the widget and on whole pixels:
        // at width 460 its centre runs from 0.5 to 459.5 and it is not blurred over two columns.
        cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Palette::surface(), 18);
    }

private:
    void syncIcon() {
        m_icon->setPixmap(Icons::pixmap(u"person.crop.circle.badge.checkmark"_s, 40, Palette::accent(),
                                        devicePixelRatioF()));
    }
    QLabel* m_icon;
    PillButton* m_button;
};

// The accent dot over the new-issues chip.
class UnreadDot final : public QWidget {
public:
    explicit UnreadDot(QWidget* parent) : QWidget(parent) {
        setObjectName(u"libraryUnreadDot"_s);
        // The dot overlaps the chip's corner, and a click there must still reach the chip.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kDot, kDot);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accent());
        p.drawEllipse(QRectF(rect()));
    }
};

// Default for the view's reveal callback. It returns as soon as the coroutine first waits, so a
// slow file manager does not hold up the window, and the dropped task runs on by itself.
void revealInFileManager(const QString& path) {
    // A named coroutine: the file manager may not answer at all.
    struct Reveal {
        // The path is taken by value so that the coroutine keeps its own copy; a reference could
        // dangle once the caller has returned.
        static QCoro::Task<> run(QString path) {
            if (!co_await showItemInFileManager(path)) {
                // Fallback when the item could not be shown: a folder is opened itself, anything
                // else through its parent. A file /a/b/c.zip opens /a/b, and so does a path /a/b/c
                // that does not exist, as isDir() is false for it.
                const QFileInfo info(path);
                QDesktopServices::openUrl(QUrl::fromLocalFile(info.isDir() ? path : info.path()));
            }
        }
    };
    Reveal::run(path);
}

} // namespace

// The model is given m_downloads, not the parameter that may be null, so m_downloads must stay
// declared before m_model in the class. The cache is passed on as it is, null included.
LibraryView::LibraryView(Api& api, LibraryShell* shell, QWidget* parent, Downloads* downloads,
                         ImageCache* cache)
    : QWidget(parent), reveal(&revealInFileManager), m_api(&api), m_shell(shell),
      m_downloads(downloads ? downloads : &Downloads::shared()), m_cache(cache),
      m_model(new LibraryModel(api, shell, m_downloads, this)), m_grid(new ComicGrid(this, cache)) {
    setObjectName(u"libraryView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // The stored choices have to be in place before the grid takes its mode and before the first
    // sync() builds a load key from the sort.
    readSettings();
    m_grid->setListMode(m_listMode);
    m_grid->setTap([this](const Comic& comic) { open(comic); });
    m_grid->setReachedEnd([this] { startLoad(false); });
    buildHeader();
    buildFooter();

    // Connected only after both builders have run, because the slots reach into header and footer
    // widgets without null checks.
    connect(m_model, &LibraryModel::changed, this, &LibraryView::sync);
    connect(m_model, &LibraryModel::countsChanged, this, [this] {
        if (m_shell)
            m_shell->setLibraryCounts(m_model->counts());
        syncChips();
    });
    if (m_shell) {
        connect(m_shell, &LibraryShell::librarySectionChanged, this, &LibraryView::sync);
        connect(m_shell, &LibraryShell::unreadUpdatesChanged, this, &LibraryView::syncChips);
        // A refresh has no load call of its own: the shell's refreshTick is part of both keys, so
        // sync() finds them changed and loads.
        connect(m_shell, &LibraryShell::refreshRequested, this, &LibraryView::sync);
    }
    connect(m_api, &Api::userChanged, this, &LibraryView::sync);
    connect(m_api, &Api::flagsChanged, this, &LibraryView::sync);
    connect(m_downloads, &Downloads::versionChanged, this, &LibraryView::sync);
    // Changes of the active download go to the downloads list alone and do not run the whole
    // sync().
    connect(m_downloads, &Downloads::activeChanged, this, &LibraryView::syncDownloads);
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        syncTrailing();
        update();
    });
    // Fills the widgets for the first time. No request goes out yet, as m_shownOnce is still
    // false.
    sync();
}

LibraryView::~LibraryView() = default;

// Creates the controls of all sections once. syncTrailing later decides which are visible and lit,
// so the on states and colours given here last only until the first sync().
void LibraryView::buildHeader() {
    m_header = new QWidget;
    m_header->setObjectName(u"libraryHeader"_s);
    auto* column = new QVBoxLayout(m_header);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(12);
    m_title = new PageTitle(u"Library"_s);
    column->addWidget(m_title);
    m_chipScroller = new ChipScroller;
    m_chipScroller->setAccessibleName(u"Library sections"_s);
    column->addWidget(m_chipScroller);
    // A child of the widget that holds the chips, so the dot scrolls with them and placeDot can
    // use a chip's geometry without mapping coordinates.
    m_dot = new UnreadDot(m_chipScroller->widget());
    m_dot->hide();

    m_headerSpinner = new Spinner(16);
    m_headerSpinner->setAccessibleName(u"Loading"_s);
    m_title->addTrailing(m_headerSpinner);

    m_showFolder = new PillButton(u"Show in File Manager"_s, PillButtonStyle{false, true});
    m_showFolder->setSymbol(u"folder"_s);
    m_showFolder->setAccessibleName(u"Show in File Manager"_s);
    connect(m_showFolder, &QAbstractButton::clicked, this, &LibraryView::showDownloadsFolder);
    m_title->addTrailing(m_showFolder);
    m_removeAll = new PillButton(u"Remove all"_s, PillButtonStyle{false, true});
    m_removeAll->setSymbol(u"trash"_s);
    m_removeAll->setAccessibleName(u"Remove all downloads"_s);
    connect(m_removeAll, &QAbstractButton::clicked, this, &LibraryView::confirmRemoveAll);
    m_title->addTrailing(m_removeAll);

    m_recent = new Chip(u"Recent"_s, u"clock"_s, true, [this] { setSort(u"recent"_s); });
    m_byTitle = new Chip(u"Title A–Z"_s, u"textformat"_s, false, [this] { setSort(u"title"_s); });
    m_recent->setChoice(true);
    m_byTitle->setChoice(true);
    m_title->addTrailing(m_recent);
    m_title->addTrailing(m_byTitle);

    m_layoutButtons = new QWidget;
    auto* buttons = new QHBoxLayout(m_layoutButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    m_gridButton = new GhostButton(u"square.grid.2x2"_s, GhostButtonStyle{30, Palette::Role::accent});
    m_gridButton->setToolTip(u"Grid view"_s);
    m_gridButton->setAccessibleName(u"Grid view"_s);
    connect(m_gridButton, &QAbstractButton::clicked, this, [this] { setListMode(false); });
    m_listButton = new GhostButton(u"list.bullet"_s, GhostButtonStyle{30, Palette::Role::ink2});
    m_listButton->setToolTip(u"List view"_s);
    m_listButton->setAccessibleName(u"List view"_s);
    connect(m_listButton, &QAbstractButton::clicked, this, [this] { setListMode(true); });
    buttons->addWidget(m_gridButton);
    buttons->addWidget(m_listButton);
    m_title->addTrailing(m_layoutButtons);

    m_grid->setHeader(m_header);
}

// Creates all footer blocks up front; syncFooter then shows at most one of them, except that the
// spinner may stand under the saved pages.
void LibraryView::buildFooter() {
    m_footer = new QWidget;
    m_footer->setObjectName(u"libraryFooter"_s);
    auto* column = new QVBoxLayout(m_footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* signInBox = new QWidget;
    auto* signInRow = new QHBoxLayout(signInBox);
    signInRow->setContentsMargins(0, 2, 0, 0);
    signInRow->addStretch(1);
    auto* card = new SignInCard([this] {
        if (m_shell)
            m_shell->showSignIn();
    });
    // With stretch 100 against 1 on either side the card takes nearly the whole row, about 392 of
    // 400 pixels. Once it reaches its maximum width of 460, the two stretches share the rest and
    // centre it.
    signInRow->addWidget(card, 100);
    signInRow->addStretch(1);
    m_signIn = signInBox;
    column->addWidget(m_signIn);

    m_saved = new LibrarySavedGrid(nullptr, m_cache);
    m_saved->open = [this](const Comic& comic) { open(comic); };
    // Builds a new Comic from id, title and cover alone, so the saved row's issue and page do not
    // travel to the comic's page.
    m_saved->openComic = [this](const Comic& comic) {
        if (m_shell)
            m_shell->openComic(Comic(comic.id, comic.title, comic.cover));
    };
    m_saved->remove = [this](const Comic& comic) { m_model->removeSavedPage(comic); };
    // The main grid is empty in the saved section, so this list asks for more itself. With 40
    // pages the next load is asked for once index 34 is shown; with six or fewer, the first row
    // shown is enough.
    connect(m_saved, &LibraryRowGrid::rowsShown, this, [this](int last) {
        if (last >= m_saved->count() - 6)
            startLoad(false);
    });
    column->addWidget(m_saved);

    m_footerSpinner = new QWidget;
    auto* spinnerRow = new QHBoxLayout(m_footerSpinner);
    spinnerRow->setContentsMargins(0, 10, 0, 10);
    auto* spinner = new Spinner(16);
    spinner->setAccessibleName(u"Loading more"_s);
    spinnerRow->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_footerSpinner);

    m_state = new StateView({});
    column->addWidget(m_state);

    m_downloadsList = new LibraryDownloadsList(nullptr, m_cache);
    LibraryDownloadsGrid* rows = m_downloadsList->grid();
    rows->read = [this](const Downloads::Item& item) { readDownload(item); };
    rows->remove = [this](const Downloads::Item& item) { removeDownload(item); };
    rows->openComic = [this](const Downloads::Item& item) { openDownloadComic(item); };
    rows->showFolder = [this](const Downloads::Item& item) { showDownloadFolder(item); };
    column->addWidget(m_downloadsList);

    m_grid->setFooter(m_footer);
}

// Keys not stored yet give "recent" and the grid layout. Both members are overwritten, so
// showEvent compares the list mode with the value it had before.
void LibraryView::readSettings() {
    const QSettings settings;
    m_sort = settings.value(QLatin1StringView(kSortKey), u"recent"_s).toString();
    const QVariant list = settings.value(QLatin1StringView(kListKey), false);
    // Some settings backends hand back text, which toBool() also reads: "false", "0" and an empty
    // string give false, other text true.
    m_listMode = list.toBool();
}

// Needs no load call of its own: the sort is part of the load key, so sync() reloads from the
// start if the tab is visible, or at its next showing.
void LibraryView::setSort(const QString& sort) {
    if (sort == m_sort)
        return;
    m_sort = sort;
    Prefs::setValue(QLatin1StringView(kSortKey), sort);
    sync();
}

// The layout is not part of the load key, so the same comics are only laid out anew and the two
// buttons recoloured.
void LibraryView::setListMode(bool list) {
    if (list == m_listMode)
        return;
    m_listMode = list;
    Prefs::setValue(QLatin1StringView(kListKey), list);
    m_grid->setListMode(list);
    syncTrailing();
}

bool LibraryView::signedIn() const {
    return m_api->user().has_value();
}

// Gives 0 when signed out or when the user object has no id. The id goes into both keys, so
// signing in, signing out or switching accounts changes them.
qint64 LibraryView::userId() const {
    return m_api->user() ? jsonInt(*m_api->user(), "id", 0) : 0;
}

// Computed on every call from the account, the flags, the unread count and the model's counts, so
// callers must not expect two calls to give the same list after a signal.
QList<LibrarySection> LibraryView::sections() const {
    return LibrarySection::list(signedIn(), m_api->flags(), m_shell ? m_shell->unreadUpdates() : 0,
                                m_model->counts());
}

// The shell only holds the section asked for. It is resolved here against the sections on offer,
// so other methods use this result and not the shell's key.
QString LibraryView::currentSection() const {
    return LibrarySection::current(sections(), m_shell ? m_shell->librarySection() : u"bookmarks"_s);
}

bool LibraryView::showsSort() const {
    return LibrarySection::showsSort(currentSection(), signedIn());
}

// Compared only for equality, in syncLoad. Whatever a load's result depends on has to go in here,
// or a change to it would leave the old list standing.
QString LibraryView::loadKey() const {
    return LibrarySection::loadKey(currentSection(), m_sort, userId(), m_shell ? m_shell->refreshTick() : 0,
                                   m_downloads->version());
}

// Has neither section nor sort in it, so picking another chip or order does not fetch the counts
// again.
QString LibraryView::countsKey() const {
    return LibrarySection::countsKey(userId(), jsonBool(m_api->flags(), "features", false),
                                     m_shell ? m_shell->refreshTick() : 0);
}

void LibraryView::open(const Comic& comic) {
    if (!m_shell)
        return;
    const QString section = currentSection();
    // Only id, title and cover are passed on, without the bookmark's issue or page.
    if (section == u"bookmarks"_s) {
        m_shell->openComic(Comic(comic.id, comic.title, comic.cover));
    } else if (section == u"updates"_s) {
        // A new issue opens at its start, wherever the list's page points.
        if (comic.chapterId >= 1)
            m_shell->openReader(comic.chapterId, 1);
        else
            m_shell->openComic(comic);
    } else if (section == u"saved"_s) {
        // A saved page opens exactly there: page 7 opens at 7, while 0 or 1 opens at 1. Without a
        // valid issue id the click does nothing.
        if (comic.chapterId >= 1)
            m_shell->openReader(comic.chapterId, comic.pageNo < 2 ? 1 : comic.pageNo);
    } else {
        // The remaining sections, such as the reading lists and history, resume where the reader
        // left off.
        m_shell->continueReading(comic);
    }
}

// Takes section and sort as they are at the moment of the call. Reset is true for a changed key or
// a retry and false when the end of a list comes into view.
void LibraryView::startLoad(bool reset) {
    m_model->load(currentSection(), m_sort, reset);
}

void LibraryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Discover and the collection screen share the layout choice.
    const bool list = m_listMode;
    // Reads the members directly instead of calling setListMode or setSort, which would write the
    // values back. A sort changed elsewhere is caught by the load key in sync().
    readSettings();
    if (list != m_listMode)
        m_grid->setListMode(m_listMode);
    // Must be set before sync(), or the first showing would load neither the list nor the counts.
    m_shownOnce = true;
    sync();
}

void LibraryView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

void LibraryView::syncLoad() {
    // Loads start with the first showing; a change while the tab is hidden
    // loads when it is shown again.
    if (!m_shownOnce || !isVisible())
        return;
    const QString key = loadKey();
    if (key == m_loadedKey)
        return;
    // Stored before the load starts: if the model reports a change at once, the nested sync()
    // finds the key already in place and does not load again. A failed load keeps its key too, so
    // sync() does not retry it.
    m_loadedKey = key;
    startLoad(true);
}

void LibraryView::syncCounts() {
    // Also while hidden: the sidebar shows the counts, and another
    // account's must not stay there.
    if (!m_shownOnce)
        return;
    const QString key = countsKey();
    if (key == m_countsKey)
        return;
    // Stored first for the same reason as the load key.
    m_countsKey = key;
    m_model->loadCounts();
}

// May run as often as signals arrive: the two request steps at the end do nothing while their keys
// are unchanged.
void LibraryView::sync() {
    syncChips();
    syncTrailing();
    syncFooter();
    syncDownloads();
    syncLoad();
    syncCounts();
}

// Keys and chips are two parallel lists. During a rebuild the keys are complete before the chips
// are, so with "updates" at index 1 and one chip added so far, the size check gives null instead
// of reading past the end.
Chip* LibraryView::sectionChip(const QString& key) const {
    const qsizetype at = m_chipKeys.indexOf(key);
    return at >= 0 && at < m_chips.size() ? m_chips.at(at) : nullptr;
}

void LibraryView::syncChips() {
    const QList<LibrarySection> list = sections();
    QStringList keys;
    for (const LibrarySection& s : list)
        keys.append(s.key);
    // Chips are rebuilt only when the set or order of sections changes; otherwise they are updated
    // in place. The chosen section is not among the inputs of sections(), so choosing one does not
    // by itself replace the chip being clicked.
    if (keys != m_chipKeys) {
        m_chipScroller->clear();
        m_chips.clear();
        m_chipKeys = keys;
        for (const LibrarySection& s : list) {
            const QString key = s.key;
            // A click only asks the shell for the section. The chip lights up when
            // librarySectionChanged comes back and runs sync(); without a shell nothing happens.
            auto* chip = new Chip(s.title, s.icon, false, [this, key] {
                if (m_shell)
                    m_shell->setLibrarySection(key);
            });
            chip->setChoice(true);
            // Lets eventFilter see the chip move or resize, so that the dot can follow it.
            chip->installEventFilter(this);
            m_chipScroller->addChip(chip);
            m_chips.append(chip);
        }
        orderTabStops();
    }
    const QString current =
        LibrarySection::current(list, m_shell ? m_shell->librarySection() : u"bookmarks"_s);
    // After the block above, chips and sections match one to one, so the same index serves both.
    for (qsizetype i = 0; i < list.size(); ++i) {
        Chip* chip = m_chips.at(i);
        const QString title = LibrarySection::chipTitle(list.at(i));
        if (chip->title() != title)
            chip->setTitle(title);
        chip->setOn(list.at(i).key == current);
        // The list is named by the section it shows.
        if (list.at(i).key == current)
            m_grid->setAccessibleName(list.at(i).title);
    }
    // The dot needs both an unread count above zero and an "updates" chip to sit on. The
    // description tells screen readers what the dot shows by colour.
    const bool unread = m_shell && m_shell->unreadUpdates() > 0;
    if (Chip* updates = sectionChip(u"updates"_s)) {
        updates->setAccessibleDescription(unread ? u"Unread new issues"_s : QString());
        m_dot->setVisible(unread);
    } else {
        m_dot->setVisible(false);
    }
    // The chips' places settle with the layout.
    QMetaObject::invokeMethod(this, &LibraryView::placeDot, Qt::QueuedConnection);

    // Starts from the first section's title in case the current key is not in the list, then takes
    // the current one's. A subtitle, if there is one, follows after a middle dot.
    QString note = list.isEmpty() ? QString() : list.first().title;
    for (const LibrarySection& s : list) {
        if (s.key == current)
            note = s.title;
    }
    if (const auto sub = LibrarySection::subtitle(current, signedIn(), m_model->downloadBytes()))
        note += u" · "_s + *sub;
    m_title->setNote(note);
}

bool LibraryView::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event is passed on to the base class whether or not the dot was moved.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        watched == sectionChip(u"updates"_s))
        placeDot();
    return QWidget::eventFilter(watched, event);
}

void LibraryView::placeDot() {
    Chip* updates = sectionChip(u"updates"_s);
    // A dot on a hidden page counts as invisible and is left where it is; showEvent runs sync(),
    // which queues the placing again.
    if (!updates || !m_dot->isVisible())
        return;
    const QRect chip = updates->geometry();
    // QRect::right() is the last pixel inside, hence the + 1. A chip at x 100, width 80 and top 10
    // has right() 179, so the dot goes to x 173 and y 8 and stands two pixels over the chip's
    // right and top edges.
    m_dot->move(chip.right() + 1 + 2 - kDot, chip.top() - 2);
    // Chips added after the dot lie above it in the stacking order and would cover it.
    m_dot->raise();
}

void LibraryView::syncTrailing() {
    const QString current = currentSection();
    const bool downloads = current == u"downloads"_s;
    // The small spinner is for loads that happen while something is already listed. A first load
    // is announced by the state block or the downloads list.
    const bool busy = m_model->loading() && (!m_model->items().isEmpty() || !m_model->downloads().isEmpty());
    m_headerSpinner->setVisible(busy);
    m_showFolder->setVisible(downloads);
    m_removeAll->setVisible(downloads);
    m_removeAll->setEnabled(!m_model->downloads().isEmpty());
    // Downloads never offer a sort here, whatever showsSort() says.
    const bool sort = !downloads && showsSort();
    m_recent->setVisible(sort);
    m_byTitle->setVisible(sort);
    if (m_recent->title() != LibrarySection::recentTitle(current))
        m_recent->setTitle(LibrarySection::recentTitle(current));
    m_recent->setOn(m_sort == u"recent"_s);
    m_byTitle->setOn(m_sort == u"title"_s);
    m_layoutButtons->setVisible(!downloads);
    m_gridButton->setStyle(GhostButtonStyle{30, m_listMode ? Palette::Role::ink2 : Palette::Role::accent});
    m_listButton->setStyle(GhostButtonStyle{30, m_listMode ? Palette::Role::accent : Palette::Role::ink2});
}

void LibraryView::syncFooter() {
    const QString current = currentSection();
    const bool downloads = current == u"downloads"_s;
    const QList<Comic>& items = m_model->items();
    // Saved pages are listed by the footer, and the downloads by their list.
    const bool gridItems = !downloads && current != u"saved"_s;
    // Sections drawn in the footer give the grid an empty list, leaving only its header and footer
    // on the page.
    const QList<Comic> gridList = gridItems ? items : QList<Comic>{};
    if (m_grid->items() != gridList || m_grid->items().size() != gridList.size())
        m_grid->setItems(gridList);
    const QList<Comic> savedList = current == u"saved"_s ? items : QList<Comic>{};
    if (m_saved->items() != savedList)
        m_saved->setItems(savedList);

    // Exactly one branch below applies, and their order matters: the sign-in card comes before any
    // items, items before loading, so a running load does not blank a filled list, and loading
    // before an error of an earlier try.
    bool signIn = false;
    bool saved = false;
    bool spinner = false;
    bool state = false;
    if (downloads) {
        // The downloads list stands in the footer's place.
    } else if (!signedIn() && current != u"history"_s) {
        // Signed out, only history and downloads go past this point to show content; the other
        // sections show the card.
        signIn = true;
    } else if (!items.isEmpty()) {
        saved = current == u"saved"_s;
        spinner = m_model->loading();
    } else if (m_model->loading()) {
        state = true;
        m_state->setContent({QString(), u"Loading your library"_s, u"Fetching your saved comics…"_s,
                             std::nullopt, nullptr, true});
    } else if (m_model->error()) {
        // Retry calls startLoad directly because the failed load's key is still stored, and sync()
        // would see nothing to do.
        state = true;
        m_state->setContent({u"exclamationmark.triangle"_s, u"Couldn’t load your library"_s,
                             *m_model->error(), u"Try again"_s, [this] { startLoad(true); }, false});
    } else {
        state = true;
        const LibrarySection::EmptyState empty = LibrarySection::emptyState(current, signedIn());
        // Both stay empty unless the empty state offers Discover, so the block then has neither a
        // button label nor an action.
        std::optional<QString> action;
        std::function<void()> run;
        if (empty.discover) {
            action = u"Discover comics"_s;
            run = [this] {
                if (m_shell)
                    m_shell->openDiscover();
            };
        }
        m_state->setContent({empty.icon, empty.title, empty.text, action, run, false});
    }
    m_signIn->setVisible(signIn);
    m_saved->setVisible(saved);
    m_footerSpinner->setVisible(spinner);
    m_state->setVisible(state);
    m_downloadsList->setVisible(downloads);
    if (current != m_shownSection) {
        m_shownSection = current;
        orderTabStops();
    }
}

// Maps an issue id to the page reached. History gives one entry per comic: with issues 11, 12 and
// 13 of a comic downloaded and the entry at page 14 of issue 12, only 12 gets a position. Page 1
// counts as not started and is left out.
QHash<qint64, qint64> LibraryView::downloadPositions() const {
    QHash<qint64, qint64> positions;
    for (const Downloads::Item& item : m_model->downloads()) {
        const auto entry = LocalHistory::entry(item.chapter.comicId, *m_api);
        if (entry && entry->chapterId == item.id && entry->pageNo >= 2)
            positions.insert(item.id, entry->pageNo);
    }
    return positions;
}

void LibraryView::syncDownloads() {
    // Done in every section, so the active download is already right when the user switches to the
    // list.
    m_downloadsList->setActive(m_downloads->active());
    if (currentSection() != u"downloads"_s)
        return;
    const QList<Downloads::Item>& items = m_model->downloads();
    const QList<Downloads::Item>& shown = m_downloadsList->grid()->items();
    // The sizes are compared first because std::equal reads as many elements from the shown list
    // as the model's list has.
    const bool same = items.size() == shown.size() &&
                      std::equal(items.cbegin(), items.cend(), shown.cbegin(),
                                 [](const Downloads::Item& a, const Downloads::Item& b) {
                                     return a.id == b.id && a.bytes == b.bytes && a.savedAt == b.savedAt;
                                 });
    // A changed loading flag also needs a new setItems, as the list shows its own loading state
    // even when the items are the same.
    if (!same || m_downloadsList->stateBlock()->content().loading != m_model->loading())
        m_downloadsList->setItems(items, downloadPositions(), m_model->loading());
}

void LibraryView::orderTabStops() {
    // Reading order: the title's controls, the chips, the comics, the footer.
    QList<QWidget*> chain{m_showFolder, m_removeAll, m_recent, m_byTitle, m_gridButton, m_listButton};
    for (Chip* chip : std::as_const(m_chips))
        chain.append(chip);
    chain.append(m_grid);
    if (auto* card = m_signIn->findChild<SignInCard*>())
        chain.append(card->button());
    chain.append(m_saved);
    if (m_state->button())
        chain.append(m_state->button());
    chain.append(m_downloadsList->grid());
    // Each call puts one widget right after its predecessor, so the chain has to be linked from
    // front to back.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void LibraryView::readDownload(const Downloads::Item& item) {
    if (item.id < 1 || !m_shell)
        return;
    const auto entry = LocalHistory::entry(item.chapter.comicId, *m_api);
    // Follows the same rule as downloadPositions, so reading starts at the page listed: 14 if
    // history stands at page 14 of this very issue, 1 if it stands at another issue or there is no
    // entry.
    const qint64 page = entry && entry->chapterId == item.id && entry->pageNo > 1 ? entry->pageNo : 1;
    m_shell->openReader(item.id, page);
}

void LibraryView::removeDownload(const Downloads::Item& item) {
    // By the folder's own id: a manifest naming another issue must not make
    // us delete that one.
    const bool removed = m_downloads->remove(item.id);
    // The removal has already been tried by now; without a shell only the message is dropped.
    if (!m_shell)
        return;
    if (removed)
        m_shell->showToast(u"Download removed"_s, false);
    else
        m_shell->showToast(u"Couldn’t remove this download: some of its files are still on this computer."_s,
                           true);
}

void LibraryView::removeAllDownloads() {
    const bool removed = m_downloads->removeAll();
    if (!m_shell)
        return;
    if (removed)
        m_shell->showToast(u"All downloads removed"_s, false);
    else
        m_shell->showToast(u"Some downloads couldn’t be removed: their files are still on this computer."_s,
                           true);
}

void LibraryView::openDownloadComic(const Downloads::Item& item) {
    if (m_shell)
        m_shell->openComic(Comic(item.chapter.comicId, item.chapter.comicTitle, item.chapter.cover));
}

void LibraryView::showDownloadFolder(const Downloads::Item& item) {
    // The id check keeps an invalid item from being turned into a folder path. Calling an empty
    // std::function would throw, so reveal is tested as well.
    if (item.id >= 1 && reveal)
        reveal(m_downloads->issueFolder(item.id));
}

void LibraryView::showDownloadsFolder() {
    if (reveal)
        reveal(m_downloads->directory());
}

void LibraryView::confirmRemoveAll() {
    // A sheet already closed may linger until it is deleted.
    if (m_confirm && m_confirm->isVisible())
        return;
    // m_confirm is a QPointer and turns null once the sheet is deleted, which is why it can be
    // tested at the next call. The callback guards the view in the same way, in case it is gone
    // when the user confirms.
    m_confirm = ConfirmSheet::present(
        {u"Remove all downloaded issues?"_s,
         u"Deletes downloaded pages from this computer. Reading positions are kept."_s, u"Remove all"_s,
         [self = QPointer<LibraryView>(this)] {
             if (self)
                 self->removeAllDownloads();
         }},
        this);
}

} // namespace ludora
