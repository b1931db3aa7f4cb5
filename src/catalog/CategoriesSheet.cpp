/*
 * Shows the catalog's categories as a grid of tiles that typing narrows, inside a sheet of fixed
 * size. The model's changed signal and edits of the filter field both lead to sync(), which hands
 * the matching entries to the tile model or puts a message in the tiles' place. Resetting the tile
 * model makes the list view work out its columns again, and the delegate paints at the tile width
 * found there. Clicks, keys and menu requests come back from the view as signals carrying a
 * category name, and the sheet asks to be closed before it tells the shell where to go.
 */
#include "catalog/CategoriesSheet.h"

#include "catalog/CatalogShell.h"
#include "catalog/SearchFieldBox.h"
#include "components/ButtonStyles.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "service/Api.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kSheetWidth = 560;
constexpr int kSheetHeight = 520;
constexpr int kTilePadX = 12;
constexpr int kTilePadY = 10;
constexpr int kBadgePadX = 7;
constexpr int kBadgePadY = 2;

QFont nameFont() {
    return Palette::font(13, QFont::DemiBold);
}

QFont badgeFont() {
    return Palette::font(11.5, QFont::Medium);
}

QString countText(qint64 count) {
    return QLocale().toString(count);
}

} // namespace

// --- tiles -------------------------------------------------------------------

void CategoryTileModel::setEntries(QList<CategoryEntry> entries) {
    // The reset clears the view's current index and, through modelReset, runs
    // CategoryTiles::relayout(), because a new row count can change whether the scroll bar is
    // needed.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int CategoryTileModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent means a tile, and tiles have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QString CategoryTileModel::helpText(const CategoryEntry& entry) {
    return entry.name + u" · "_s + countText(entry.count) + u" comics"_s;
}

QVariant CategoryTileModel::data(const QModelIndex& index, int role) const {
    // The row test covers an index kept from before a reset to a shorter list; it gets an empty
    // value.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const CategoryEntry& e = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::ToolTipRole:
        // Rich text, so the name is never read as markup; kept on one line.
        return QString(u"<p style='white-space:pre'>"_s + helpText(e).toHtmlEscaped() + u"</p>"_s);
    case Qt::AccessibleTextRole:
        return helpText(e);
    // The raw number; paint() formats it for the badge.
    case Qt::UserRole:
        return e.count;
    default:
        return {};
    }
}

int CategoryTileDelegate::tileHeight() {
    // The taller of the name line and the badge decides. With line heights of 17 and 15 this gives
    // 20 + max(17, 15 + 4) = 39.
    return 2 * kTilePadY + std::max(textLineHeight(nameFont()), textLineHeight(badgeFont()) + 2 * kBadgePadY);
}

// Index and option are ignored, so tiles share one size, as setUniformItemSizes() in the view
// requires.
QSize CategoryTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {m_width, tileHeight()};
}

void CategoryTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    // The widget pointer can be null when a delegate paints outside a view, so it is tested before
    // it is used.
    const bool focus = option.state.testFlag(QStyle::State_HasFocus) && option.widget &&
                       option.widget->hasFocus() && showsFocusRing(option.widget);
    // Only the top left corner of option.rect is used: the grid cell is kGap larger than the tile
    // each way, and that strip must stay unpainted. The half pixel inset puts the 1 px outline on
    // whole pixels.
    const QRectF tile =
        QRectF(option.rect.x(), option.rect.y(), m_width, tileHeight()).adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor stroke = Palette::line();
    if (hover) {
        stroke = Palette::accent();
        stroke.setAlphaF(0.6);
    }
    p->setPen(QPen(stroke, 1));
    p->setBrush(hover ? Palette::surface2() : Palette::surface());
    p->drawRoundedRect(tile, 10, 10);
    if (focus) {
        p->setPen(QPen(Palette::accent(), 2));
        p->setBrush(Qt::NoBrush);
        // One pixel further in with a radius one smaller, the ring follows the outline's curve and
        // its 2 px stroke does not spill over the tile's edge.
        p->drawRoundedRect(tile.adjusted(1, 1, -1, -1), 9, 9);
    }

    const QString count = countText(index.data(Qt::UserRole).toLongLong());
    const QFontMetricsF badgeMetrics(badgeFont());
    // The badge is measured before the name, which gets the room left over. The text is formatted
    // here exactly as it is drawn, so the width fits the locale's digit grouping.
    const qreal badgeW = badgeMetrics.horizontalAdvance(count) + 2 * kBadgePadX;
    const qreal badgeH = textLineHeight(badgeFont()) + 2 * kBadgePadY;
    const QRectF badge(tile.right() - kTilePadX - badgeW, tile.center().y() - badgeH / 2, badgeW, badgeH);
    p->setPen(Qt::NoPen);
    p->setBrush(Palette::surface3());
    p->drawRoundedRect(badge, badgeH / 2, badgeH / 2);
    p->setFont(badgeFont());
    p->setPen(Palette::ink2());
    p->drawText(badge, Qt::AlignCenter, count);

    // Leaves 4 px before the badge. For a 163 wide tile at x 0 and a count 30 wide, the badge is
    // 44 wide and starts at 106.5, so the name runs from 12.5 over 90 px.
    const QRectF nameRect(tile.left() + kTilePadX, tile.top(), badge.left() - 4 - tile.left() - kTilePadX,
                          tile.height());
    p->setFont(nameFont());
    p->setPen(hover ? Palette::accent() : Palette::ink());
    // A very wide badge can make the room negative; the clamp then elides to a width of zero.
    const QString name =
        QFontMetricsF(nameFont())
            .elidedText(index.data().toString(), Qt::ElideRight, std::max<qreal>(0, nameRect.width()));
    p->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    p->restore();
}

CategoryTiles::CategoryTiles(QWidget* parent)
    : QListView(parent), m_model(new CategoryTileModel(this)), m_delegate(new CategoryTileDelegate(this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setViewMode(QListView::ListMode);
    // Flowing left to right with wrapping turns the list into rows of tiles.
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // Without selection the current index still moves with the arrow keys, and the key and menu
    // handlers work from that.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // Neither the viewport nor the list fills itself, so the background painted by the sheet shows
    // between the tiles.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(u"Categories"_s);
    trackKeyboardFocus(this);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT chosen(index.data().toString()); });
    // Connected after setModel(), so the view has handled the reset itself by the time relayout()
    // runs.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CategoryTiles::relayout);
}

std::pair<int, int> CategoryTiles::columns(int width) {
    // Adding one gap to the width makes up for the last tile needing none after it when columns
    // are counted. For 515 that is 523 / 158 = 3 columns; each cell is 515 / 3 = 171 and the tile
    // 163. Both divisions round down, so the cells never add up to more than the width, and very
    // narrow widths still get one column.
    const int count = std::max(1, (width + kGap) / (kMinTile + kGap));
    const int cell = width / count;
    return {count, std::max(1, cell - kGap)};
}

int CategoryTiles::layoutWidth() const {
    // The list wraps a row before its last pixel, and leaves room for the
    // scroll bar unless the bar is off; it is off while every tile fits.
    const QSize area = maximumViewportSize();
    const int full = std::max(1, area.width() - 1);
    const int count = columns(full).first;
    // Rounds up, so a partly filled row counts: 20 tiles in 3 columns make 22 / 3 = 7 rows.
    const int rows = (int(m_model->rowCount()) + count - 1) / count;
    if (rows * (CategoryTileDelegate::tileHeight() + kGap) <= area.height())
        return full;
    return std::max(1, full - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()));
}

// Measures from maximumViewportSize(), which does not depend on whether the bar is showing now.
// Deciding from the current viewport could switch the bar on and off in turn, as each state
// changes the width that led to it.
void CategoryTiles::relayout() {
    const int width = layoutWidth();
    const bool fits = width == std::max(1, maximumViewportSize().width() - 1);
    const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    // Changing the policy can resize the viewport and bring control back here through
    // resizeEvent(), so it is set only when it differs.
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    // The column count is worked out again from the final width, which may be narrower than the
    // one used to test the fit.
    const int tile = columns(width).second;
    m_delegate->setTileWidth(tile);
    // The gap belongs to the cell; the delegate leaves it blank.
    setGridSize(QSize(tile + kGap, CategoryTileDelegate::tileHeight() + kGap));
    verticalScrollBar()->setSingleStep(CategoryTileDelegate::tileHeight() / 2);
    doItemsLayout();
}

void CategoryTiles::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

void CategoryTiles::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Without a current tile the key goes on to the base class, like keys not handled here.
        if (currentIndex().isValid()) {
            Q_EMIT chosen(currentIndex().data().toString());
            return;
        }
        break;
    case Qt::Key_Menu:
        if (currentIndex().isValid()) {
            const QRect r = visualRect(currentIndex());
            Q_EMIT menuRequested(currentIndex().data().toString(), viewport()->mapToGlobal(r.center()));
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void CategoryTiles::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard belongs to the current tile, wherever the pointer is, and is
    // placed at that tile's center.
    const QModelIndex index = event->reason() == QContextMenuEvent::Keyboard
                                  ? currentIndex()
                                  : indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!index.isValid())
        return;
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(visualRect(index).center())
                          : event->globalPos();
    Q_EMIT menuRequested(index.data().toString(), at);
}

// --- the sheet -----------------------------------------------------------------

CategoriesSheet::CategoriesSheet(Api& api, CatalogShell* shell, QWidget* parent)
    : QWidget(parent), m_model(new CategoriesModel(api, this)), m_shell(shell) {
    setObjectName(u"categoriesSheet"_s);
    setFixedSize(kSheetWidth, kSheetHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new TextLabel(u"All categories"_s, Palette::titleFont(), Palette::Role::ink));
    m_note = new TextLabel(QString(), Palette::font(12.5), Palette::Role::ink2);
    titles->addWidget(m_note);
    header->addLayout(titles, 1);
    m_done = new PillButton(u"Done"_s, PillButtonStyle{false, true});
    m_done->setToolTip(u"Close (Esc)"_s);
    m_done->setAccessibleName(u"Done"_s);
    connect(m_done, &QAbstractButton::clicked, this, &CategoriesSheet::closeRequested);
    header->addWidget(m_done, 0, Qt::AlignTop);
    column->addLayout(header);

    m_filter = new SearchFieldBox(u"Filter categories"_s, {u"magnifyingglass"_s});
    column->addWidget(m_filter);
    connect(m_filter->field(), &QLineEdit::textChanged, this, &CategoriesSheet::sync);
    connect(m_filter, &SearchFieldBox::returnPressed, this, &CategoriesSheet::submitFilter);

    m_tiles = new CategoryTiles;
    column->addWidget(m_tiles, 1);
    connect(m_tiles, &CategoryTiles::chosen, this, &CategoriesSheet::browse);
    connect(m_tiles, &CategoryTiles::menuRequested, this, &CategoriesSheet::showTileMenu);
    // Shares the space under the filter with the tiles; sync() shows one of the two.
    m_state = new StateView({});
    column->addWidget(m_state, 1);

    // Set once the layouts have given the widgets a common window, which setTabOrder() needs.
    setTabOrder(m_done, m_filter->field());
    setTabOrder(m_filter->field(), m_filter->clearButton());
    setTabOrder(m_filter->clearButton(), m_tiles);
    connect(m_model, &CategoriesModel::changed, this, &CategoriesSheet::sync);
    // Reads the note, filter, tiles and state view, so it can first run only when they all exist.
    sync();
}

QList<CategoryEntry> CategoriesSheet::filtered() const {
    // Used by sync() and submitFilter() alike, so Return acts on the list that is on screen.
    return m_model->filtered(m_filter->text());
}

void CategoriesSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // A QCoro task starts at once and runs on when its result is discarded, so no co_await is
    // needed.
    load();
    m_filter->field()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> CategoriesSheet::load() {
    co_await m_model->load();
}

void CategoriesSheet::sync() {
    // Counts the whole list, not the matches, so the note stays put while typing.
    m_note->setText(m_model->items().isEmpty() ? u"Browse the catalog by category"_s
                                               : QString::number(m_model->items().size()) +
                                                     u" categories · click one to browse it in Discover"_s);
    const QList<CategoryEntry> shown = filtered();
    const bool tiles = !m_model->items().isEmpty() && !shown.isEmpty();
    if (tiles) {
        // Equal entries are not set again: a reset would lose the current tile for nothing.
        if (m_tiles->tileModel()->entries() != shown)
            m_tiles->tileModel()->setEntries(shown);
    } else if (!m_model->items().isEmpty()) {
        // From here on the order matters. Having items comes before loading and error, so a reload
        // or its failure does not replace a list already loaded.
        m_state->setContent({u"magnifyingglass"_s,
                             u"No category matches"_s,
                             u"Try another word."_s,
                             std::nullopt,
                             {},
                             false});
    } else if (m_model->loading()) {
        m_state->setContent({QString(), u"Loading categories"_s, QString(), std::nullopt, {}, true});
    } else if (const auto& error = m_model->error()) {
        // The state view keeps this callback, so it holds a guarded pointer instead of a bare
        // this.
        QPointer<CategoriesSheet> self(this);
        m_state->setContent({u"exclamationmark.triangle"_s, u"Couldn’t load the categories"_s, *error,
                             u"Try again"_s,
                             [self] {
                                 if (self)
                                     self->load();
                             },
                             false});
    } else {
        m_state->setContent({u"square.grid.2x2"_s,
                             u"No categories yet"_s,
                             u"Categories appear after the catalog has been imported."_s,
                             std::nullopt,
                             {},
                             false});
    }
    m_tiles->setVisible(tiles);
    m_state->setVisible(!tiles);
}

void CategoriesSheet::submitFilter() {
    const QList<CategoryEntry> shown = filtered();
    // Return opens a category when the filter leaves just one; with none or several it does
    // nothing.
    if (shown.size() == 1)
        browse(shown.first().name);
}

void CategoriesSheet::browse(const QString& name) {
    // Copied to a local because a receiver of closeRequested() may destroy the sheet; no member is
    // read after the signal.
    QPointer<CatalogShell> shell = m_shell;
    Q_EMIT closeRequested();
    if (!shell)
        return;
    shell->setShowCategories(false);
    DiscoverFilters filters;
    filters.genre = name;
    shell->openDiscover(filters, false);
}

void CategoriesSheet::openCategoryPage(const QString& name) {
    QPointer<CatalogShell> shell = m_shell;
    Q_EMIT closeRequested();
    if (shell)
        shell->openCategory(name);
}

void CategoriesSheet::showTileMenu(const QString& name, const QPoint& globalPos) {
    QMenu menu(this);
    menu.addAction(u"Browse in Discover"_s, this, [this, name] { browse(name); });
    menu.addAction(u"Open the category page"_s, this, [this, name] { openCategoryPage(name); });
    menu.exec(globalPos);
}

void CategoriesSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A plain QWidget subclass paints no background of its own accord, so the sheet fills its
    // whole area.
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
