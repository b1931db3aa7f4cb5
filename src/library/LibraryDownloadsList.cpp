/*
 * Lays out the downloads section as one column: a progress card, then either the rows with their
 * footnote or a state block. The two inputs are independent: setItems chooses between rows and
 * state block, while setActive fills and shows the card, which can stand above either. The card
 * paints its own text and bar, and its height depends on whether a page total is known, so its
 * size hint and its painting must add up the same parts.
 */
#include "library/LibraryDownloadsList.h"

#include "components/Palette.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "library/LibraryDownloadsGrid.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kSpinner = 18;
constexpr int kSpacing = 12;
constexpr int kLineGap = 4;
constexpr int kBarHeight = 4;

QFont titleFont() {
    return Palette::font(13, QFont::DemiBold);
}
QFont noteFont() {
    return Palette::font(11.5);
}

} // namespace

LibraryDownloadsProgress::LibraryDownloadsProgress(QWidget* parent)
    : QWidget(parent), m_spinner(new Spinner(kSpinner, this)) {
    setObjectName(u"libraryDownloadProgress"_s);
    // A fixed vertical policy makes the layout take the height from sizeHint() as it is, which is
    // why a change in that height has to be announced with updateGeometry().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QString LibraryDownloadsProgress::titleText(int issues) {
    return u"Downloading "_s + QString::number(issues) + (issues == 1 ? u" issue"_s : u" issues"_s);
}

// A total of 0 means that no page count is known yet, so the text says it is waiting instead of "0
// of 0 pages".
QString LibraryDownloadsProgress::progressText(int done, int total) {
    if (total < 1)
        return u"Waiting to start…"_s;
    return QString::number(done) + u" of "_s + QString::number(total) + u" pages"_s;
}

// Adds all running downloads into one figure: 5 of 20 and 3 of 10 show as 8 of 30. One whose total
// is still 0 counts as an issue but adds nothing to that total.
void LibraryDownloadsProgress::setActive(const QMap<qint64, Downloads::Progress>& active) {
    int done = 0;
    int total = 0;
    for (const Downloads::Progress& p : active) {
        done += p.done;
        total += p.total;
    }
    // True when the bar appears or disappears, in either direction: going from 0 to 30 pages or
    // back. It has to be worked out before m_total is overwritten, and the layout is told only
    // afterwards, because sizeHint() reads the new value.
    const bool grew = (m_total < 1) != (total < 1);
    m_issues = int(active.size());
    m_done = done;
    m_total = total;
    setAccessibleName(titleText(m_issues) + u", "_s + progressText(done, total));
    if (grew)
        updateGeometry();
    update();
}

// The width is 360 + 28 + 18 + 12 = 418. The bar adds 8 to the height, itself and one gap, and the
// spinner sets the least content height.
QSize LibraryDownloadsProgress::sizeHint() const {
    int h = textLineHeight(titleFont()) + kLineGap + textLineHeight(noteFont());
    if (m_total >= 1)
        h += kBarHeight + kLineGap;
    return {kMaxBarWidth + 2 * kPadding + kSpinner + kSpacing, std::max(h, kSpinner) + 2 * kPadding};
}

// A width of 0 lets the card shrink with a narrow window, while the height stays at what its lines
// need.
QSize LibraryDownloadsProgress::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void LibraryDownloadsProgress::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The spinner is in no layout, so it is placed by hand again on each resize.
    m_spinner->move(kPadding, (height() - kSpinner) / 2);
}

void LibraryDownloadsProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Palette::surface(), 14);
    const qreal x = kPadding + kSpinner + kSpacing;
    // The text starts at 14 + 18 + 12 = 44; a card narrower than that plus its padding gets width
    // 0, not a negative one.
    const qreal w = std::max<qreal>(0, width() - x - kPadding);
    const int titleHeight = textLineHeight(titleFont());
    const int noteHeight = textLineHeight(noteFont());
    // Must match the sum in sizeHint(), or the lines would no longer fit the height the layout
    // gave.
    const int content = titleHeight + kLineGap + noteHeight + (m_total >= 1 ? kBarHeight + kLineGap : 0);
    qreal y = (height() - content) / 2.0;
    p.setFont(titleFont());
    p.setPen(Palette::ink());
    p.drawText(QRectF(x, y, w, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               titleText(m_issues));
    y += titleHeight + kLineGap;
    if (m_total >= 1) {
        const qreal barWidth = std::min<qreal>(w, kMaxBarWidth);
        const QRectF track(x, y, barWidth, kBarHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::surface3());
        p.drawRoundedRect(track, kBarHeight / 2.0, kBarHeight / 2.0);
        // The cast avoids integer division, which would give 0 until the end, and the clamp keeps
        // the fill inside the track if more pages are done than the total says. 8 of 30 on a 360
        // wide track fills 96.
        const qreal share = std::clamp(qreal(m_done) / qreal(m_total), 0.0, 1.0);
        if (share > 0) {
            p.setBrush(Palette::accent());
            // The fill is at least as wide as it is high, so its rounded ends keep their shape: 1
            // of 300 pages would be 1.2 wide and is drawn 4 wide.
            p.drawRoundedRect(QRectF(x, y, std::max<qreal>(kBarHeight, barWidth * share), kBarHeight),
                              kBarHeight / 2.0, kBarHeight / 2.0);
        }
        y += kBarHeight + kLineGap;
    }
    p.setFont(noteFont());
    p.setPen(Palette::ink2());
    p.drawText(QRectF(x, y, w, noteHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               progressText(m_done, m_total));
}

// The parts are created without a parent; adding them to a layout installed on a widget gives them
// one, which then owns them.
LibraryDownloadsList::LibraryDownloadsList(QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_progress(new LibraryDownloadsProgress),
      m_grid(new LibraryDownloadsGrid(nullptr, cache)), m_footnoteBox(new QWidget),
      m_footnote(new TextLabel(QString(), Palette::font(11.5), Palette::Role::ink3)),
      m_state(new StateView({})) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(m_progress);
    column->addWidget(m_grid);
    auto* note = new QVBoxLayout(m_footnoteBox);
    note->setContentsMargins(0, 6, 0, 0);
    note->addWidget(m_footnote);
    m_footnote->setMaxLines(2);
    // The footnote sits in a box of its own so that hiding the box also takes away the 6 pixel
    // margin above it.
    column->addWidget(m_footnoteBox);
    column->addWidget(m_state);
    m_progress->hide();
    // Brings the parts into the empty state at once, so rows, footnote and state block are not all
    // visible before the first data arrives.
    setItems({}, {}, false);
}

QString LibraryDownloadsList::footnote(int count) {
    return QString::number(count) + u" of "_s + QString::number(Downloads::kMaxStored) +
           u" issues · hover a row or right-click it to remove it"_s;
}

// The loading flag matters only when the list is empty; during a reload with rows present, those
// rows stay on view.
void LibraryDownloadsList::setItems(const QList<Downloads::Item>& items,
                                    const QHash<qint64, qint64>& positions, bool loading) {
    m_grid->setItems(items, positions);
    const bool rows = !items.isEmpty();
    m_grid->setVisible(rows);
    m_footnoteBox->setVisible(rows);
    m_footnote->setText(footnote(int(items.size())));
    m_state->setVisible(!rows);
    if (!rows) {
        // Starts from fresh content each time, so the loading state carries no icon or hint over
        // from the empty state.
        StateView::Content content;
        if (loading) {
            content.title = u"Looking for downloads"_s;
            content.loading = true;
        } else {
            content.icon = u"arrow.down.circle"_s;
            content.title = u"No downloads yet"_s;
            content.text =
                u"On a comic’s page, right-click an issue or choose Download to read it offline."_s;
        }
        m_state->setContent(content);
    }
}

void LibraryDownloadsList::setActive(const QMap<qint64, Downloads::Progress>& active) {
    m_progress->setActive(active);
    // Visibility follows the number of downloads, not of pages, so a download still waiting for
    // its page count already shows the card.
    m_progress->setVisible(!active.isEmpty());
}

} // namespace ludora
