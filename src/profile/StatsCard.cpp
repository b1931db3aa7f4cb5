/*
 * Builds and paints the reading statistics card: a row of figure tiles, a bar chart of days and
 * two counts under it. The constructor creates a fixed set of tiles and bars once, and setFigures
 * later fills them by position, so updates never rebuild the layout. The tiles and bars paint
 * themselves and read their colours while painting, which is why a change of appearance needs no
 * more than a repaint. Scaling, durations and wording come from ReadingStats; the code here
 * decides size, place and colour.
 */
#include "profile/StatsCard.h"

#include "components/Icons.h"
#include "components/Palette.h"
#include "components/SectionCard.h"
#include "components/TextLabel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The size hint and the painting both use these paddings, so the room a tile asks for matches the
// room it draws in.
constexpr int kTilePadX = 12;
constexpr int kTilePadY = 10;
constexpr qreal kValueSize = 17;
constexpr qreal kLabelSize = 11.5;
// This height covers the bar, the gap and the weekday label together, so the bar gets what is left
// above the label.
constexpr int kChartHeight = 84;
constexpr int kBarLabelGap = 4;

// A widget that draws a hairline in the line colour.
class Hairline final : public QWidget {
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // QWidget::update has several overloads; the empty qOverload picks the one without
        // arguments. The line colour is read in paintEvent, so a repaint is enough to follow the
        // new appearance.
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Palette::line());
    }
};

} // namespace

// The holder exists to carry the margins: 2 above, the 1 pixel line and 2 below make it 5 high.
// The fixed vertical policy keeps a layout from stretching it.
QWidget* makeDivider(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(new Hairline(holder));
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return holder;
}

QWidget* makeSymbolLabel(const QString& symbol, TextLabel* label, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(holder);
    const int side = qRound(Palette::pixelSize(label->textFont()) + 1);
    // The pixmap has its colour baked in, so it must be made again when the appearance changes.
    // The lambda keeps a plain pointer to the label, so the label must live as long as the icon;
    // sharing one holder ties them together.
    const auto paintIcon = [icon, symbol, side, label] {
        icon->setPixmap(Icons::pixmap(symbol, side, label->currentColor(), icon->devicePixelRatioF()));
    };
    paintIcon();
    QObject::connect(&Appearance::instance(), &Appearance::changed, icon, paintIcon);
    icon->setFixedSize(side, side);
    icon->setAccessibleName(QString());
    label->setParent(holder);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return holder;
}

FigureTile::FigureTile(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// The text is painted by hand, so a screen reader would find nothing without this name. A value
// "5" with the label "today" is announced as "5, today".
void FigureTile::setFigure(const QString& value, const QString& label) {
    m_value = value;
    m_label = label;
    setAccessibleName(value + u", "_s + label);
    update();
}

// Scales the font by the ratio of room to natural width, with a floor. At width 124 the room is
// 100: a value 125 wide gets 17 * 100 / 125 = 13.6, while one 200 wide would get 8.5 and is held
// at 11.9.
qreal FigureTile::valueSize(int width) const {
    const qreal room = width - 2 * kTilePadX;
    const qreal natural = QFontMetricsF(Palette::font(kValueSize, QFont::Bold)).horizontalAdvance(m_value);
    // The second test matters for an empty value in a tile narrower than its padding: the room is
    // negative there, and without the test the division below would be by zero.
    if (natural <= room || natural <= 0)
        return kValueSize;
    return std::max(kValueSize * 0.7, kValueSize * room / natural);
}

// Measures the value at full size, so a tile asks for enough room to avoid shrinking. The 2
// between the lines is the same gap that paintEvent leaves.
QSize FigureTile::sizeHint() const {
    const QFontMetrics value(Palette::font(kValueSize, QFont::Bold));
    const QFontMetrics label(Palette::font(kLabelSize));
    const int w =
        std::max(value.horizontalAdvance(m_value), label.horizontalAdvance(m_label)) + 2 * kTilePadX;
    return {w, value.height() + 2 + label.height() + 2 * kTilePadY};
}

// The minimum width is 48 whatever the text, which lets a layout squeeze the tile below its hint;
// the value then shrinks and is finally elided.
QSize FigureTile::minimumSizeHint() const {
    return {2 * kTilePadX + 24, sizeHint().height()};
}

void FigureTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, Palette::surface2());
    const QFont valueFont = Palette::font(valueSize(width()), QFont::Bold);
    const QFont labelFont = Palette::font(kLabelSize);
    const QFontMetricsF vm(valueFont);
    const QFontMetricsF lm(labelFont);
    const qreal room = width() - 2 * kTilePadX;
    p.setFont(valueFont);
    p.setPen(Palette::ink());
    // The height comes from the full-size font, not the shrunken one, so the labels of
    // neighbouring tiles stay on one line when one value is scaled down.
    const QRectF valueRect(kTilePadX, kTilePadY, room,
                           QFontMetricsF(Palette::font(kValueSize, QFont::Bold)).height());
    p.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               vm.elidedText(m_value, Qt::ElideRight, room));
    p.setFont(labelFont);
    p.setPen(Palette::ink2());
    p.drawText(QRectF(kTilePadX, valueRect.bottom() + 2, room, lm.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               lm.elidedText(m_label, Qt::ElideRight, room));
}

DayBarView::DayBarView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kChartHeight);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DayBarView::setBar(const ReadingStats::DayBar& bar, qint64 scale) {
    m_bar = bar;
    m_scale = scale;
    const QString description = ReadingStats::barDescription(bar);
    // Our own words and numbers: nothing in them to escape.
    setToolTip(description);
    setAccessibleName(description);
    update();
}

double DayBarView::barHeight() const {
    return ReadingStats::barHeight(m_bar.seconds, m_scale);
}

QColor DayBarView::barColor() const {
    if (m_bar.seconds < ReadingStats::kDayReadSeconds)
        return Palette::surface3();
    // The accent is copied before its alpha is lowered, so the fill of an earlier day lets the
    // card show through while today stays solid.
    QColor c = Palette::accent();
    if (!m_bar.today)
        c.setAlphaF(0.65f);
    return c;
}

QSize DayBarView::sizeHint() const {
    return {18, kChartHeight};
}

// Lays out from the bottom up: the label takes the last line, then comes the gap, then the bar.
// With a label 12 high in the 84 of the chart, the label starts at 72, the bar ends at 68, and a
// bar of 20 starts at 48.
void DayBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = Palette::font(10, m_bar.today ? QFont::Bold : QFont::Normal);
    const QFontMetricsF metrics(font);
    const qreal labelTop = height() - metrics.height();
    const qreal h = barHeight();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, labelTop - kBarLabelGap - h, width(), h), 3, 3);
    p.fillPath(shape, barColor());
    p.setFont(font);
    p.setPen(m_bar.today ? Palette::accent() : Palette::ink3());
    p.drawText(QRectF(0, labelTop, width(), metrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
               m_bar.label);
}

// The child widgets start without a parent and get one when they are placed in the card or in a
// row.
StatsCard::StatsCard(QWidget* parent)
    : QWidget(parent),
      m_card(new SectionCard(u"Reading on this computer"_s,
                             u"Kept on this computer only — reading time counts while the reader is open"_s,
                             this)),
      m_chart(new QWidget), m_saved(new TextLabel(QString(), Palette::font(12.5), Palette::Role::ink2)),
      m_finished(new TextLabel(QString(), Palette::font(12.5), Palette::Role::ink2)),
      m_hint(new TextLabel(u"Open a comic and start reading — your time and positions appear here."_s,
                           Palette::font(12), Palette::Role::ink3)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* tiles = new QWidget;
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(10);
    // The equal stretch gives the tiles the same share of the width. setFigures addresses them by
    // index 0 to 3, so their number and order must stay in step with it.
    for (int i = 0; i < 4; ++i) {
        auto* tile = new FigureTile(tiles);
        tileRow->addWidget(tile, 1);
        m_tiles.append(tile);
    }
    m_card->addContent(tiles);

    auto* chartBlock = new QWidget;
    auto* chartStack = new QVBoxLayout(chartBlock);
    chartStack->setContentsMargins(0, 4, 0, 0);
    chartStack->setSpacing(6);
    auto* barRow = new QHBoxLayout(m_chart);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(6);
    // These are the most days the chart can show; setFigures fills the bars from the left.
    for (int i = 0; i < 14; ++i) {
        auto* bar = new DayBarView(m_chart);
        barRow->addWidget(bar, 1, Qt::AlignBottom);
        m_bars.append(bar);
    }
    m_chart->setAccessibleName(u"Reading time per day, last 14 days"_s);
    chartStack->addWidget(m_chart);
    auto* caption =
        new TextLabel(u"Reading time per day, last 14 days"_s, Palette::font(11.5), Palette::Role::ink3);
    chartStack->addWidget(caption);
    m_card->addContent(chartBlock);

    m_card->addContent(makeDivider());
    auto* counts = new QWidget;
    auto* countRow = new QHBoxLayout(counts);
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->setSpacing(18);
    countRow->addWidget(makeSymbolLabel(u"book"_s, m_saved));
    countRow->addWidget(makeSymbolLabel(u"checkmark.circle"_s, m_finished));
    countRow->addStretch(1);
    m_card->addContent(counts);
    m_hint->setMaxLines(0);
    m_card->addContent(m_hint);
}

// Safe to call again with new figures, since every text and visibility it touches is set anew.
void StatsCard::setFigures(const ReadingStats::Figures& f) {
    m_tiles[0]->setFigure(ReadingStats::formatReadingTime(f.today), u"today"_s);
    m_tiles[1]->setFigure(ReadingStats::formatReadingTime(f.week), u"last 7 days"_s);
    m_tiles[2]->setFigure(ReadingStats::streakText(f.streak), u"streak"_s);
    m_tiles[3]->setFigure(QString::number(f.daysRead), ReadingStats::daysReadLabel(f.daysRead));
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        // Fewer days than bars hide the rest: with 10 days, bars 10 to 13 disappear and the others
        // share the row. Days beyond the fourteenth are not shown. One scale goes to every bar, so
        // their heights can be compared.
        const bool has = i < f.bars.size();
        m_bars[i]->setVisible(has);
        if (has)
            m_bars[i]->setBar(f.bars.at(i), f.scale);
    }
    m_saved->setText(ReadingStats::savedText(f.saved));
    m_finished->setText(ReadingStats::finishedText(f.finished));
    // The hint depends on the saved count alone, not on the reading time.
    m_hint->setVisible(f.saved == 0);
}

} // namespace ludora
