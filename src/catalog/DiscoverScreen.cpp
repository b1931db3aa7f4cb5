/*
 * Draws the catalog search: sort and filter chips, recent searches, the results grid and the genre
 * picker. The shell owns the filters. A chip changes a copy and hands it back, and the shell's
 * filtersChanged signal then updates the chips and starts a search if the filters differ from the
 * last ones searched. The model's signals feed the grid, the header note and the footer. Without a
 * shell the screen still builds, but it neither searches nor changes filters.
 */
#include "catalog/DiscoverScreen.h"

#include "catalog/CatalogShell.h"
#include "catalog/DiscoverModel.h"
#include "catalog/ListModeSetting.h"
#include "catalog/ListModeSwitch.h"
#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/ComicGrid.h"
#include "components/Icons.h"
#include "components/PageTitle.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "service/Api.h"
#include "service/Prefs.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// How long a focus request stays set in the shell before onFocusSearch() takes it back.
constexpr int kFocusResetMs = 300;
constexpr int kPickerWidth = 300;
constexpr int kPickerListHeight = 340;

// The hairline between chip groups, in the line colour of the moment.
class ChipSeparator final : public QWidget {
public:
    // The line is painted at x = 4, which leaves 4 pixels on either side of it within the 9.
    ChipSeparator() { setFixedSize(9, 20); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(4, 0, 1, height()), Palette::line());
    }
};

QWidget* separator() {
    return new ChipSeparator;
}

// Menu titles read "&" as a mnemonic.
QString menuText(QString text) {
    // A genre such as "Food & Drink" would otherwise lose its "&" and gain an underlined letter.
    return text.replace(u'&', u"&&"_s);
}

} // namespace

// --- GenrePicker -------------------------------------------------------------

namespace {

// Marks the chosen row. Qt::UserRole itself holds the genre, which is empty for "All categories".
constexpr int kRowOn = Qt::UserRole + 1;

// One row of the picker: the title (accent and semibold when chosen), a
// check at the far end when chosen, a soft fill under the pointer.
class GenreRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // refill() also uses this height to place the no-match line, so the rows must be exactly this
    // tall.
    static int rowHeight() { return 12 + textLineHeight(Palette::font(13)); }

    // As wide as the list makes it; never wider, so no sideways scrolling.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {1, rowHeight()};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool on = index.data(kRowOn).toBool();
        const bool hover = option.state.testFlag(QStyle::State_MouseOver);
        // The current row keeps its focus state while the user types in the filter field, so the
        // list itself must have the focus for the outline to show.
        const bool focus =
            option.state.testFlag(QStyle::State_HasFocus) && option.widget && option.widget->hasFocus();
        // Half a pixel in on every side puts the 1 pixel outline on whole pixels, and so keeps it
        // sharp.
        const QRectF row = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (hover || focus) {
            p->setPen(focus ? QPen(Palette::accent(), 1) : Qt::NoPen);
            p->setBrush(Palette::surface2());
            p->drawRoundedRect(row, 6, 6);
        }
        // A chosen row gives up 26 pixels on the right: 8 of margin, 11 for the check and 7 of
        // gap, so a long title is cut before it reaches the check.
        const QRect text = option.rect.adjusted(8, 0, on ? -26 : -8, 0);
        const QFont font = Palette::font(13, on ? QFont::DemiBold : QFont::Normal);
        p->setFont(font);
        p->setPen(on ? Palette::accent() : Palette::ink());
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        if (on) {
            // The screen's pixel ratio is passed on so the check is drawn sharply on dense
            // displays; 1.0 stands in when there is no widget.
            const QPixmap check = Icons::pixmap(u"checkmark"_s, 11, Palette::accent(),
                                                option.widget ? option.widget->devicePixelRatioF() : 1.0);
            p->drawPixmap(QPointF(option.rect.right() - 8 - 11, option.rect.center().y() - 5.5), check);
        }
        p->restore();
    }
};

} // namespace

// A popup window closes on a press outside it. The genres and the current choice are copied in, so
// the picker does not follow later changes of the filters.
GenrePicker::GenrePicker(QStringList genres, QString current, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_genres(std::move(genres)), m_chosen(std::move(current)) {
    // Closing deletes the picker, so each opening needs a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(kPickerWidth);
    setAccessibleName(u"Choose a category"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(
        new TextLabel(u"Choose a category"_s, Palette::font(14, QFont::Bold), Palette::Role::ink));
    m_field = new QLineEdit;
    m_field->setPlaceholderText(u"Filter categories"_s);
    m_field->setAccessibleName(u"Filter categories"_s);
    column->addWidget(m_field);
    m_list = new QListWidget;
    m_list->setFixedHeight(kPickerListHeight);
    m_list->setAccessibleName(u"Categories"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new GenreRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // The chosen look comes from kRowOn, so Qt's own selection is turned off and cannot add a
    // second highlight.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_list);
    // The line for no match sits in the list, under the rows above it.
    m_none = new TextLabel(QString(), Palette::font(12), Palette::Role::ink2, m_list->viewport());
    m_none->setMaxLines(0);
    connect(m_field, &QLineEdit::textChanged, this, &GenrePicker::refill);
    connect(m_field, &QLineEdit::returnPressed, this, &GenrePicker::submit);
    // Covers the Enter key in the list; the mouse is handled by itemClicked below.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Sends the stored genre, not the row's title, so "All categories" sends an empty string
        // and thereby clears the filter.
        Q_EMIT chosen(item->data(Qt::UserRole).toString());
        close();
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Q_EMIT chosen(item->data(Qt::UserRole).toString());
        close();
    });
    setTabOrder(m_field, m_list);
    // Fills the list for the empty filter, since textChanged has not fired yet.
    refill();
}

// Keeps the genres that contain the filter anywhere, case aside and in their given order: "ROM"
// keeps both "Romance" and "Necromancy". An empty filter keeps the whole list.
QStringList GenrePicker::visible(const QStringList& genres, const QString& filter) {
    if (filter.isEmpty())
        return genres;
    QStringList out;
    const QString folded = QLocale().toLower(filter);
    for (const QString& genre : genres) {
        if (QLocale().toLower(genre).contains(folded))
            out.append(genre);
    }
    return out;
}

// Rebuilds all rows for the current filter text, on opening and after each change of the text.
void GenrePicker::refill() {
    m_list->clear();
    const QString filter = m_field->text();
    const auto add = [this](const QString& title, const QString& genre) {
        auto* item = new QListWidgetItem(title); // painted as plain text
        item->setData(Qt::UserRole, genre);
        // With no genre chosen, m_chosen is empty and equals the empty genre of "All categories",
        // so that row gets the check.
        item->setData(kRowOn, genre == m_chosen);
        m_list->addItem(item);
    };
    if (filter.isEmpty())
        add(u"All categories"_s, QString());
    const QStringList shown = visible(m_genres, filter);
    for (const QString& genre : shown)
        add(genre, genre);
    m_none->setText(u"No category matches “"_s + filter + u"”."_s);
    m_none->setVisible(shown.isEmpty());
    // Takes 8 pixels of margin from each side, and stays at least 1 while the viewport is still
    // narrow.
    const int width = std::max(1, m_list->viewport()->width() - 16);
    // Sits 8 pixels below the last row. When a filter matches nothing there are no rows, so the
    // line starts at y = 8.
    m_none->setGeometry(8, m_list->count() * GenreRowDelegate::rowHeight() + 8, width,
                        m_none->heightForWidth(width));
}

void GenrePicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::surface());
    p.setPen(Palette::line());
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// Enter chooses only when exactly one genre is left, so an ambiguous filter does nothing. The "All
// categories" row is not counted, as visible() returns genres alone.
void GenrePicker::submit() {
    const QStringList shown = visible(m_genres, m_field->text());
    if (shown.size() != 1)
        return;
    Q_EMIT chosen(shown.first());
    close();
}

// --- DiscoverScreen ----------------------------------------------------------

const QList<DiscoverScreen::SortOption>& DiscoverScreen::sortOptions() {
    // The first text is the key sent as the `sort` parameter, the second the label, the third the
    // icon. syncChips() pairs chips with options by position, so the order must not change while
    // the program runs.
    static const QList<SortOption> options{
        {u"updated"_s, u"Recently updated"_s, u"clock"_s},
        {u"newest"_s, u"Recently added"_s, u"sparkles"_s},
        {u"popular"_s, u"Most popular"_s, u"flame"_s},
        {u"rating"_s, u"Highest rated"_s, u"star"_s},
        {u"title"_s, u"Title A–Z"_s, u"textformat"_s},
        {u"community"_s, u"Most discussed"_s, u"bubble.left.and.bubble.right"_s},
    };
    return options;
}

const QList<double>& DiscoverScreen::ratingChoices() {
    // Zero means any rating. params() sends one decimal, so a choice with two would reach the
    // service rounded.
    static const QList<double> choices{0, 3.5, 4.0, 4.3, 4.5};
    return choices;
}

// The most specific filter names the page: the query first, then the genre, then a sort other than
// the default. Genre "Horror" sorted by "popular" gives "Horror"; without the genre it gives "Most
// popular".
QString DiscoverScreen::title(const DiscoverFilters& filters) {
    if (!filters.query.isEmpty())
        return u"Results for “"_s + filters.query + u"”"_s;
    if (!filters.genre.isEmpty())
        return filters.genre;
    for (const SortOption& option : sortOptions()) {
        if (option.key == filters.sort && option.key != u"updated"_s)
            return option.label;
    }
    return u"Discover"_s;
}

// Makes the note beside the title. While a new search runs over old results, the old count stays;
// "Searching the catalog…" appears only when nothing is listed.
QString DiscoverScreen::subtitle(qint64 total, qsizetype count, bool loading, bool offline) {
    if (count == 0 && loading)
        return u"Searching the catalog…"_s;
    if (total < 1 && count == 0)
        return {};
    // The total reads 0 when the reply has none, so the number of loaded comics is the lower
    // bound: total 0 with 24 loaded gives "24 comics".
    const qint64 n = std::max<qint64>(total, count);
    QString text = QLocale().toString(n) + u" comic"_s;
    if (n != 1)
        text += u's';
    if (offline)
        text += u" · saved copy (offline)"_s;
    return text;
}

const QStringList& DiscoverScreen::genres() const {
    return m_model->genres();
}

// 3.5 becomes "★ 3.5+" and 4 becomes "★ 4.0+", with a point in any locale.
QString DiscoverScreen::ratingTitle(double minimum) {
    if (minimum <= 0)
        return u"Any rating"_s;
    return u"★ "_s + QString::number(minimum, 'f', 1) + u'+';
}

DiscoverScreen::DiscoverScreen(Api& api, CatalogShell* shell, QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_shell(shell), m_model(new DiscoverModel(api, shell, this)) {
    setObjectName(u"discoverScreen"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new ComicGrid(this, cache);
    m_grid->setAccessibleName(u"Results"_s);
    m_grid->setListMode(ListModeSetting::shared().value());
    m_grid->setTap([this](const Comic& comic) { openComic(comic); });
    // May be called while a page is still on its way; the model refuses the extra request.
    m_grid->setReachedEnd([this] {
        if (m_shell)
            m_model->loadMoreTask(m_shell->filters());
    });
    layout->addWidget(m_grid);

    // The header and footer must exist before the first sync calls below, which write to their
    // widgets.
    m_grid->setHeader(buildHeader());
    m_grid->setFooter(buildFooter());

    // Read before syncHeader(), which decides from this copy whether the recent row shows.
    m_recent = Prefs::recentSearches();
    connect(m_model, &DiscoverModel::itemsChanged, this, [this] { m_grid->setItems(m_model->items()); });
    connect(m_model, &DiscoverModel::itemsAppended, this,
            [this](qsizetype first) { m_grid->appendItems(m_model->items().mid(first)); });
    connect(m_model, &DiscoverModel::changed, this, [this] {
        syncHeader();
        syncFooter();
    });
    if (m_shell) {
        connect(m_shell, &CatalogShell::filtersChanged, this, &DiscoverScreen::onFiltersChanged);
        connect(m_shell, &CatalogShell::refreshRequested, this, &DiscoverScreen::onRefresh);
        connect(m_shell, &CatalogShell::focusSearchChanged, this, &DiscoverScreen::onFocusSearch);
    }
    // None of the signals has fired yet, so each part is brought up to date once by hand.
    syncMode();
    syncChips();
    syncHeader();
    syncFooter();
}

// Above the results: the title, the search, sorting, filters and recent searches.
QWidget* DiscoverScreen::buildHeader() {
    m_header = new QWidget;
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 6);
    header->setSpacing(12);

    header->addWidget(buildTitle());
    header->addWidget(buildSearchRow());
    // Both chip rows start empty; syncChips() fills them on its first run.
    m_sortRow = new ChipScroller;
    m_sortRow->setAccessibleName(u"Sort"_s);
    header->addWidget(m_sortRow);
    m_filterRow = new ChipScroller;
    m_filterRow->setAccessibleName(u"Filters"_s);
    header->addWidget(m_filterRow);

    header->addWidget(buildRecentRow());
    return m_header;
}

// Below the results: the spinner of the next page and the state block.
QWidget* DiscoverScreen::buildFooter() {
    m_footer = new QWidget;
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 14, 0, 14);
    m_footerSpinner = new Spinner(20);
    m_footerSpinner->setAccessibleName(u"Loading more"_s);
    footer->addWidget(m_footerSpinner, 0, Qt::AlignHCenter);
    m_state = new StateView({});
    footer->addWidget(m_state);
    return m_footer;
}

// The title with the loading spinner and the list mode switch.
QWidget* DiscoverScreen::buildTitle() {
    m_title = new PageTitle(u"Discover"_s);
    m_title->trailingLayout()->setSpacing(6);
    m_titleSpinner = new Spinner(16);
    m_titleSpinner->setAccessibleName(u"Loading"_s);
    m_title->addTrailing(m_titleSpinner);
    m_title->trailingLayout()->addSpacing(4);
    m_modes = new ListModeSwitch;
    m_title->addTrailing(m_modes);
    // syncMode() reads the shared setting instead of the signal's value, so the setting must
    // already hold the new mode when the signal arrives.
    connect(m_modes, &ListModeSwitch::changed, this, [this] { syncMode(); });
    return m_title;
}

// What a search looks through, with the chip that clears it.
QWidget* DiscoverScreen::buildSearchRow() {
    m_searchRow = new QWidget;
    auto* searchRow = new QHBoxLayout(m_searchRow);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(8);
    // The title stays blank until syncHeader() puts the quoted query in it.
    m_searchChip = new Chip(QString(), u"xmark"_s, true, [this] { clearSearch(); });
    m_searchChip->setToolTip(u"Clear the search"_s);
    searchRow->addWidget(m_searchChip, 0, Qt::AlignVCenter);
    searchRow->addWidget(new TextLabel(u"Searching titles, alternative names and descriptions"_s,
                                       Palette::font(12), Palette::Role::ink2),
                         0, Qt::AlignVCenter);
    searchRow->addStretch(1);
    return m_searchRow;
}

QWidget* DiscoverScreen::buildRecentRow() {
    m_recentRow = new QWidget;
    auto* recentRow = new QHBoxLayout(m_recentRow);
    recentRow->setContentsMargins(0, 0, 0, 0);
    recentRow->setSpacing(8);
    recentRow->addWidget(
        new TextLabel(u"Recent searches"_s, Palette::font(12, QFont::DemiBold), Palette::Role::ink2), 0,
        Qt::AlignVCenter);
    m_recentChips = new ChipScroller;
    m_recentChips->setAccessibleName(u"Recent searches"_s);
    recentRow->addWidget(m_recentChips, 1);
    auto* clear = new QPushButton(u"Clear"_s);
    clear->setFlat(true);
    clear->setFont(Palette::font(12, QFont::DemiBold));
    clear->setAccessibleName(u"Clear the recent searches"_s);
    clear->setCursor(Qt::PointingHandCursor);
    const auto tintClear = [clear] {
        clear->setStyleSheet(u"QPushButton { color: %1; border: none; background: transparent; }"_s.arg(
            Palette::accent().name()));
    };
    tintClear();
    // The style sheet holds the accent as a fixed colour name, so it is written anew when the
    // appearance changes. Using the button as context ends the connection with it.
    connect(&Appearance::instance(), &Appearance::changed, clear, tintClear);
    connect(clear, &QPushButton::clicked, this, [this] {
        // Clears both the stored list and the screen's copy, because syncRecent() looks only at
        // the copy.
        Prefs::setValue(u"recent_searches"_s, QStringList());
        m_recent.clear();
        syncRecent();
    });
    recentRow->addWidget(clear, 0, Qt::AlignVCenter);
    return m_recentRow;
}

DiscoverScreen::~DiscoverScreen() = default;

void DiscoverScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tab switches show the page again: it searches on its first showing,
    // then on a change of filters or the refresh counter.
    if (!m_shown) {
        // Set before the search, so a change of filters from here on is acted on by
        // onFiltersChanged().
        m_shown = true;
        search();
    }
    // A focus request made while the screen was hidden was passed over by onFocusSearch(), so it
    // is picked up now.
    onFocusSearch();
}

// Notes the filters before sending them, so onFiltersChanged() can tell a real change from a
// repeated signal.
void DiscoverScreen::search() {
    if (!m_shell)
        return;
    m_searched = m_shell->filters();
    m_searchedOnce = true;
    runSearch(m_searched);
}

// Takes its own copy of the filters, as it runs on after search() has returned. The screen may be
// closed during the wait, hence the guarded pointer.
QCoro::Task<> DiscoverScreen::runSearch(DiscoverFilters filters) {
    QPointer<DiscoverScreen> self(this);
    co_await m_model->load(std::move(filters), true);
    // The recent searches may have changed with the search that led here.
    if (!self)
        co_return;
    m_recent = Prefs::recentSearches();
    syncRecent();
}

// The chips and labels follow the filters even before the first showing, but no request is sent
// then; the first showing searches with whatever filters hold by that time.
void DiscoverScreen::onFiltersChanged() {
    syncChips();
    syncHeader();
    syncFooter();
    if (!m_shown || !m_shell)
        return;
    // Pressing the sort that is already on leaves the filters equal, so no request goes out. The
    // flag is needed because m_searched holds no real search until the first one.
    if (m_searchedOnce && m_shell->filters() == m_searched)
        return;
    search();
}

// Repeats the search without comparing filters, since a refresh wants the same ones again. A
// screen not yet shown skips it, as its first showing will search anyway.
void DiscoverScreen::onRefresh() {
    if (m_shown && m_shell && m_shell->discoverUncovered())
        search();
}

void DiscoverScreen::onFocusSearch() {
    if (!m_shell || !m_shell->focusSearch() || !isVisible())
        return;
    QPointer<CatalogShell> shell = m_shell;
    // The timer belongs to the screen, while the shell is guarded separately because it may go
    // first.
    QTimer::singleShot(kFocusResetMs, this, [shell] {
        if (shell)
            shell->setFocusSearch(false);
    });
}

void DiscoverScreen::openComic(const Comic& comic) {
    if (!m_shell)
        return;
    // Opening a result records the query that found it, and the copy is read back so the row of
    // recent searches matches.
    Prefs::addRecentSearch(m_shell->filters().query);
    m_recent = Prefs::recentSearches();
    syncRecent();
    m_shell->openComic(comic);
}

void DiscoverScreen::clearSearch() {
    if (!m_shell)
        return;
    // The shell keeps the typed text apart from the query in its filters, so both are emptied.
    m_shell->setSearchText(QString());
    setFilter([](DiscoverFilters& f) { f.query.clear(); });
}

void DiscoverScreen::resetFilters() {
    if (!m_shell)
        return;
    m_shell->setSearchText(QString());
    // Default filters bring back the "updated" sort as well as clearing the query, genre, status
    // and rating.
    m_shell->setFilters(DiscoverFilters{});
}

// Applies one change to a copy of the current filters and sets it as a whole, so the other filters
// keep their values. The chips are turned on or off later, when the shell's signal reaches
// syncChips().
void DiscoverScreen::setFilter(const std::function<void(DiscoverFilters&)>& change) {
    if (!m_shell)
        return;
    DiscoverFilters filters = m_shell->filters();
    change(filters);
    m_shell->setFilters(filters);
}

void DiscoverScreen::syncMode() {
    m_grid->setListMode(ListModeSetting::shared().value());
}

// Redraws the title, note, search row and recent row from the shell's filters and the model. It
// runs on either one's signal, so it must not rely on which of them changed.
void DiscoverScreen::syncHeader() {
    const DiscoverFilters filters = m_shell ? m_shell->filters() : DiscoverFilters{};
    m_title->setTitle(title(filters));
    m_title->setNote(
        subtitle(m_model->total(), m_model->items().size(), m_model->loading(), m_model->offline()));
    // With nothing listed, the footer's state block shows the progress instead.
    m_titleSpinner->setVisible(m_model->loading() && !m_model->items().isEmpty());
    m_searchRow->setVisible(!filters.query.isEmpty());
    m_searchChip->setTitle(u"“"_s + filters.query + u"”"_s);
    m_searchChip->setAccessibleName(u"Clear the search "_s + filters.query);
    syncRecent();
}

void DiscoverScreen::syncRecent() {
    const bool show = m_shell && m_shell->filters().query.isEmpty() && !m_recent.isEmpty();
    m_recentRow->setVisible(show);
    // Chips are rebuilt only when the list differs from the one they were made for. While the row
    // is hidden they are left as they are, and the comparison is made when it shows again.
    if (!show || m_recentShown == m_recent)
        return;
    m_recentShown = m_recent;
    m_recentChips->clear();
    for (const QString& text : m_recent) {
        m_recentChips->addChip(new Chip(text, u"clock.arrow.circlepath"_s, false, [this, text] {
            if (m_shell)
                m_shell->search(text);
        }));
    }
}

// Exactly one part speaks at a time: the spinner under existing results, or the state block when
// there are none.
void DiscoverScreen::syncFooter() {
    const bool empty = m_model->items().isEmpty();
    m_footerSpinner->setVisible(!empty && m_model->loading());
    m_state->setVisible(empty);
    if (!empty)
        return;
    // The model keeps its last error until a reply succeeds, so loading has to be tested first;
    // otherwise "Try again" would leave the failure on screen during the new request.
    if (m_model->loading()) {
        m_state->setContent(
            {QString(), u"Finding comics"_s, u"Searching the catalog…"_s, std::nullopt, {}, true});
    } else if (m_model->error()) {
        m_state->setContent({u"wifi.exclamationmark"_s, u"Couldn’t load comics"_s, *m_model->error(),
                             u"Try again"_s, [this] { search(); }, false});
    } else {
        // "Reset filters" is offered only when there is something to reset. With default filters
        // an empty catalog shows the text alone.
        const bool active = m_shell && m_shell->filters().isActive();
        m_state->setContent(
            {u"magnifyingglass"_s, u"No matching comics"_s,
             u"Try a shorter search, another category or fewer filters."_s,
             active ? std::optional<QString>(u"Reset filters"_s) : std::nullopt,
             active ? std::function<void()>([this] { resetFilters(); }) : std::function<void()>(), false});
    }
}

void DiscoverScreen::syncChips() {
    const DiscoverFilters f = m_shell ? m_shell->filters() : DiscoverFilters{};
    // The rows are built once; each chip takes its new state in place (and
    // "Reset filters" shows or hides), so the chip just pressed keeps the
    // focus and a screen reader hears it turn on.
    if (m_sortChips.isEmpty()) {
        for (const SortOption& option : sortOptions()) {
            const QString key = option.key;
            auto* chip = new Chip(option.label, option.icon, false,
                                  [this, key] { setFilter([key](DiscoverFilters& d) { d.sort = key; }); });
            chip->setChoice(true);
            m_sortChips.append(chip);
            m_sortRow->addChip(chip);
        }
    }
    // Chip i was made from option i, so the positions match and one sort is on at a time.
    for (qsizetype i = 0; i < m_sortChips.size(); ++i)
        m_sortChips.at(i)->setOn(f.sort == sortOptions().at(i).key);

    // Positions in m_filterChips: 0 is the category, 1 and 2 the statuses, 3 to 7 the five
    // ratings. Separators are not in that list, so they do not shift the numbers; a new chip in
    // between does.
    constexpr qsizetype kStatusAt = 1;
    constexpr qsizetype kRatingAt = 3;
    // The category chip stands for the whole row: once it exists, all the filter chips do.
    if (!m_categoryChip) {
        m_categoryChip = new Chip(QString(), u"square.grid.2x2"_s, false, [this] { openGenres(); });
        m_categoryChip->setChoice(true);
        m_categoryChip->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_categoryChip, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { showCategoryMenu(m_categoryChip->mapToGlobal(pos)); });
        m_filterChips.append(m_categoryChip);
        m_filterRow->addChip(m_categoryChip);
        m_filterRow->addChip(separator());
        for (const QString& status : {u"Ongoing"_s, u"Completed"_s}) {
            auto* chip = new Chip(status, std::nullopt, false, [this, status] {
                // Pressing the status that is on clears it, so these two need no "any" chip; the
                // ratings have "Any rating" instead.
                setFilter(
                    [status](DiscoverFilters& d) { d.status = d.status == status ? QString() : status; });
            });
            chip->setChoice(true);
            m_filterChips.append(chip);
            m_filterRow->addChip(chip);
        }
        m_filterRow->addChip(separator());
        for (const double choice : ratingChoices()) {
            auto* chip = new Chip(ratingTitle(choice), std::nullopt, false, [this, choice] {
                setFilter([choice](DiscoverFilters& d) { d.minimum = choice; });
            });
            chip->setChoice(true);
            m_filterChips.append(chip);
            m_filterRow->addChip(chip);
        }
        m_resetSeparator = separator();
        m_filterRow->addChip(m_resetSeparator);
        m_resetChip =
            new Chip(u"Reset filters"_s, u"arrow.counterclockwise"_s, false, [this] { resetFilters(); });
        m_filterRow->addChip(m_resetChip);
    }
    // Taken out first and put back last when needed, so it is never listed twice and never moves
    // the fixed positions before it.
    m_filterChips.removeAll(m_resetChip);
    m_resetSeparator->setVisible(f.isActive());
    m_resetChip->setVisible(f.isActive());
    if (f.isActive())
        m_filterChips.append(m_resetChip);
    const QString category = f.genre.isEmpty() ? u"All categories"_s : f.genre;
    if (m_categoryChip->title() != category)
        m_categoryChip->setTitle(category);
    m_categoryChip->setOn(!f.genre.isEmpty());
    m_filterChips.at(kStatusAt)->setOn(f.status == u"Ongoing"_s);
    m_filterChips.at(kStatusAt + 1)->setOn(f.status == u"Completed"_s);
    // Decimals such as 4.3 have no exact binary form, so near values count as equal. The choices
    // lie at least 0.2 apart, so at most one chip is on.
    for (qsizetype i = 0; i < ratingChoices().size(); ++i)
        m_filterChips.at(kRatingAt + i)->setOn(std::abs(f.minimum - ratingChoices().at(i)) < 0.01);
}

// Built anew for each opening, so the entries that name a genre match the filter of that moment.
// The caller must see to its deletion, or it lives as long as the screen.
QMenu* DiscoverScreen::categoryMenu() {
    auto* menu = new QMenu(this);
    const QString genre = m_shell ? m_shell->filters().genre : QString();
    menu->addAction(u"Choose a category…"_s, this, [this] { openGenres(); });
    menu->addAction(u"All categories with counts…"_s, this, [this] {
        if (m_shell)
            m_shell->setShowCategories(true);
    });
    if (!genre.isEmpty()) {
        menu->addAction(menuText(u"Open the "_s + genre + u" page"_s), this, [this, genre] {
            if (m_shell)
                m_shell->openCategory(genre);
        });
        menu->addAction(u"Any category"_s, this,
                        [this] { setFilter([](DiscoverFilters& d) { d.genre.clear(); }); });
    }
    return menu;
}

void DiscoverScreen::showCategoryMenu(const QPoint& globalPos) {
    QMenu* menu = categoryMenu();
    // popup() returns at once while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Opens the picker, fetching the genres first if none are held. After a failure nothing is kept,
// so the next press asks again.
QCoro::Task<> DiscoverScreen::openGenres() {
    if (!m_model->genres().isEmpty()) {
        showPicker();
        co_return;
    }
    // A further press during the request does nothing; the first one will open the picker.
    if (m_model->loadingGenres())
        co_return;
    QPointer<DiscoverScreen> self(this);
    const std::optional<ApiError> failure = co_await m_model->loadGenres();
    if (!self)
        co_return;
    if (!failure) {
        showPicker();
        co_return;
    }
    if (m_shell) {
        // The toast may outlast the screen, so its retry holds a guarded pointer and not `this`.
        m_shell->showRetryToast(failure->localizedDescription(), [self] {
            if (self)
                self->openGenres();
        });
    }
}

void DiscoverScreen::showPicker() {
    // Closes a picker that is still open, so two never stand over each other.
    if (m_picker)
        m_picker->close();
    m_picker = new GenrePicker(m_model->genres(), m_shell ? m_shell->filters().genre : QString(), this);
    // An empty genre from "All categories" lands here too and clears the filter.
    connect(m_picker, &GenrePicker::chosen, this,
            [this](const QString& genre) { setFilter([genre](DiscoverFilters& d) { d.genre = genre; }); });
    if (m_categoryChip && m_categoryChip->isVisible()) {
        // Placed 4 pixels under the chip, in screen coordinates because a popup is a window of its
        // own.
        const QPoint below = m_categoryChip->mapToGlobal(QPoint(0, m_categoryChip->height() + 4));
        m_picker->move(below);
    }
    m_picker->show();
    // Focus goes to the filter field after showing, so the user can type at once.
    m_picker->field()->setFocus(Qt::PopupFocusReason);
}

} // namespace ludora
