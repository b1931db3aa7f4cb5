/*
 * Shows downloaded issues as painted rows and hands what the user does with a row to callbacks
 * that the owner assigns. New data comes in through setItems, which empties the text cache and
 * reports changed rows; painting then joins a cover from the loader with a text pixmap drawn once
 * and reused. Cached pixmaps have colours and reading positions baked in, so a change to either
 * must clear m_texts. Row indexes are checked against count() before an action runs, and the item
 * is copied before it leaves the list.
 */
#include "library/LibraryDownloadsGrid.h"

#include "components/ButtonStyles.h"
#include "components/CoverImage.h"
#include "components/CoverLoader.h"
#include "components/Palette.h"
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kGap = 14;
constexpr int kLineGap = 3;
constexpr qreal kCoverRadius = 8;
constexpr qreal kRadius = 14;

QFont eyebrowFont() {
    QFont f = Palette::font(11, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return f;
}
QFont titleFont() {
    return Palette::font(14.5, QFont::DemiBold);
}
QFont detailFont() {
    return Palette::font(12.5);
}
QFont savedFont() {
    return Palette::font(11.5);
}

// Calling an empty std::function throws, so an action the owner left unassigned does nothing here.
void call(const std::function<void(const Downloads::Item&)>& action, const Downloads::Item& item) {
    if (action)
        action(item);
}

} // namespace

LibraryDownloadsGrid::LibraryDownloadsGrid(QWidget* parent, ImageCache* cache)
    : LibraryRowGrid(kRowHeight, kRowGap, parent), m_covers(new CoverLoader(this, cache)) {
    setObjectName(u"libraryDownloads"_s);
    setAccessibleName(u"Downloaded issues"_s);
    // Gives the loader a way to ask whether a cover's row is in view at the moment of asking,
    // rather than when the cover was requested.
    m_covers->setOnScreen([this](const QString& url) { return isShown(url); });
    connect(m_covers, &CoverLoader::coverReady, this, qOverload<>(&QWidget::update));
    // The text pixmaps hold the old palette's colours, and their cache check compares width and
    // pixel ratio alone, so they have to be dropped here.
    connect(&Appearance::instance(), &Appearance::changed, this, [this] { m_texts.clear(); });
}

// The positions are part of the drawn detail line, so the cache is emptied even when the issues
// are the same. The new data is in place before rowsChanged(), so whatever that reads through
// count() is already current.
void LibraryDownloadsGrid::setItems(QList<Downloads::Item> items, QHash<qint64, qint64> positions) {
    m_items = std::move(items);
    m_positions = std::move(positions);
    m_texts.clear();
    rowsChanged();
}

bool LibraryDownloadsGrid::isShown(const QString& url) const {
    const auto [first, last] = shownRows();
    // The last row is inclusive, and the extra test against count() keeps a range that reaches
    // past the list from indexing out of bounds.
    for (int i = first; i <= last && i < count(); ++i) {
        if (m_items.at(i).chapter.cover == url)
            return true;
    }
    return false;
}

QString LibraryDownloadsGrid::titleText(const Downloads::Item& item) {
    return item.chapter.comicTitle.isEmpty() ? u"Issue "_s + item.chapter.label : item.chapter.comicTitle;
}

// A position missing from the hash arrives as 0, and neither 0 nor 1 is mentioned. Label 4 with 24
// pages at position 12 reads "Issue 4 · 24 pages", then the size, then "on page 12".
QString LibraryDownloadsGrid::detailText(const Downloads::Item& item, qint64 position) {
    QString text = u"Issue "_s + item.chapter.label + u" · "_s + QString::number(item.chapter.pages.size()) +
                   u" pages · "_s + fileSizeText(item.bytes);
    if (position >= 2)
        text += u" · on page "_s + QString::number(position);
    return text;
}

QString LibraryDownloadsGrid::savedText(const Downloads::Item& item) {
    const QDateTime local = item.savedAt.toLocalTime();
    return u"Saved "_s + abbreviatedDate(local.date()) + u", "_s +
           QLocale().toString(local.time(), QLocale::ShortFormat);
}

QString LibraryDownloadsGrid::rowName(int index) const {
    if (index < 0 || index >= count())
        return {};
    // Issues of one comic share its title: the issue tells them apart.
    const Downloads::Item& item = m_items.at(index);
    // Without a comic title, titleText already yields "Issue 4", and adding the issue would say it
    // twice. Without a label there is no issue to add, so the title stands alone.
    if (item.chapter.comicTitle.isEmpty() || item.chapter.label.isEmpty())
        return titleText(item);
    return item.chapter.comicTitle + u", Issue "_s + item.chapter.label;
}

QString LibraryDownloadsGrid::rowDescription(int index) const {
    if (index < 0 || index >= count())
        return {};
    const Downloads::Item& item = m_items.at(index);
    return detailText(item, position(item.id)) + u". "_s + savedText(item);
}

// Passes a temporary copy because the callback may lead to setItems, which would destroy the
// element a reference points to while the callback still uses it.
void LibraryDownloadsGrid::openRow(int index) {
    if (index >= 0 && index < count())
        call(read, Downloads::Item(m_items.at(index)));
}

void LibraryDownloadsGrid::removeRow(int index) {
    if (index >= 0 && index < count())
        call(remove, Downloads::Item(m_items.at(index)));
}

void LibraryDownloadsGrid::showRowMenu(int index, const QPoint& globalPos) {
    if (index < 0 || index >= count())
        return;
    // Held by value because popup() returns at once: by the time an entry is chosen, the list may
    // have been replaced and the index may mean another issue.
    const Downloads::Item item = m_items.at(index);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<LibraryDownloadsGrid> self(this);
    // Takes a pointer to the member, not the function stored in it, so the callback is looked up
    // when the entry is chosen. The inner lambda copies its captures, since the locals here are
    // gone by then.
    const auto add = [&](const QString& title,
                         std::function<void(const Downloads::Item&)> LibraryDownloadsGrid::*action) {
        menu->addAction(title, this, [self, item, action] {
            if (self)
                call((*self).*action, item);
        });
    };
    add(u"Read"_s, &LibraryDownloadsGrid::read);
    add(u"Open the comic’s page"_s, &LibraryDownloadsGrid::openComic);
    add(u"Show in File Manager"_s, &LibraryDownloadsGrid::showFolder);
    menu->addSeparator();
    add(u"Remove download"_s, &LibraryDownloadsGrid::remove);
    menu->popup(globalPos);
}

// Returns the cached pixmap when both width and pixel ratio match, and otherwise draws and
// replaces the entry for this id. Resizing or moving to a screen with another ratio therefore
// redraws a row's text the next time it is painted.
QPixmap LibraryDownloadsGrid::textBlock(const Downloads::Item& item, int width, qreal dpr) {
    const auto found = m_texts.constFind(item.id);
    if (found != m_texts.constEnd() && found->width == width && found->dpr == dpr)
        return found->pixmap;
    struct Line {
        QString text;
        QFont font;
        QColor color;
    };
    const QList<Line> lines{
        {u"DOWNLOADED"_s, eyebrowFont(), Palette::success()},
        {titleText(item), titleFont(), Palette::ink()},
        {detailText(item, position(item.id)), detailFont(), Palette::ink2()},
        {savedText(item), savedFont(), Palette::ink3()},
    };
    // Starts one gap below zero because the loop adds a gap after each line, the last included.
    // Four lines thus get three gaps, 9 in all.
    int height = -kLineGap;
    for (const Line& line : lines)
        height += textLineHeight(line.font) + kLineGap;
    // The pixmap is sized in device pixels, so a width of 300 at ratio 2 gives 600, while the
    // drawing below stays in logical units. The minimum of 1 keeps the pixmap from being null when
    // no width is left, as painting on a null pixmap fails.
    QPixmap pixmap(QSize(std::max(1, width), height) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    int y = 0;
    for (const Line& line : lines) {
        const int h = textLineHeight(line.font);
        p.setFont(line.font);
        p.setPen(line.color);
        const QString shown = QFontMetricsF(line.font).elidedText(line.text, Qt::ElideRight, width);
        p.drawText(QRectF(0, y, width, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        y += h + kLineGap;
    }
    // Painting ends before the pixmap is copied into the cache, so the copies can share its data.
    p.end();
    m_texts.insert(item.id, Text{pixmap, width, dpr});
    return pixmap;
}

// QRect::right() is the last pixel inside the rectangle, hence the + 1: a row at 0 with width 400
// has right() 399, and the button ends at 400 - 10 = 390.
QRect LibraryDownloadsGrid::removeRect(const QRect& row) const {
    return {row.right() + 1 - kPadX - kButtonSize, row.center().y() - kButtonSize / 2, kButtonSize,
            kButtonSize};
}

void LibraryDownloadsGrid::paintRow(QPainter& p, const QRect& rect, int index, const RowState& state) {
    const Downloads::Item& item = m_items.at(index);
    const QRectF r(rect);
    p.save();
    if (state.hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::surface2());
        p.drawRoundedRect(r, kRadius, kRadius);
    }

    const qreal dpr = devicePixelRatioF();
    // The row height is the cover's 78 plus 8 above and below, so centring puts the cover exactly
    // 8 from the top.
    const QRectF cover(r.left() + kPadX, r.center().y() - kCoverSize.height() / 2.0, kCoverSize.width(),
                       kCoverSize.height());
    const QPixmap picture = m_covers->cover(item.chapter.cover, kCoverSize, kCoverRadius, dpr);
    CoverImage::paintOverPlaceholder(p, cover, picture, m_covers->opacity(item.chapter.cover), kCoverRadius,
                                     dpr);

    const QRect button = removeRect(rect);
    const int x = qRound(cover.right()) + kGap;
    // In a row starting at 0, the cover ends at 62 and the text begins at 76. Its width stops one
    // gap before the button, whether or not the row is hovered, so the text does not reflow under
    // the pointer; a very narrow row gives 0 instead of a negative width.
    const int w = std::max(0, button.left() - kGap - x);
    const QPixmap text = textBlock(item, w, dpr);
    // QPixmap::height() counts device pixels, so it is divided back to logical units before
    // centring. Rounding the top keeps the text off fractional positions, which would blur it.
    const qreal height = text.height() / text.devicePixelRatio();
    p.drawPixmap(QPointF(x, std::round(r.center().y() - height / 2.0)), text);

    paintRemoveButton(p, button, u"trash"_s, state.hover || state.focused, state);
    if (state.focused) {
        p.setPen(QPen(Palette::accent(), 1.5));
        p.setBrush(Qt::NoBrush);
        // The ring is inset by 1 so that the outer half of its 1.5 wide pen stays inside the row,
        // and its radius shrinks by the same amount to follow the hover fill.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
    p.restore();
    // Each paint during a fade asks for the next one about 16 ms later, so the animation runs
    // itself and stops once no cover is fading. Several rows may ask in one pass; Qt merges
    // pending updates.
    if (m_covers->isFading())
        QTimer::singleShot(16, this, qOverload<>(&QWidget::update));
}

} // namespace ludora
