/*
 * Draws a scrolling strip of page thumbnails, as a column or a row, and opens the one clicked or
 * chosen by key. sync() follows the model: a new page set drops the loaders and scaled pictures,
 * and a new current page recentres the strip. loadVisible() starts loaders for thumbnails in or
 * near the view once holdsForShownPage() lets them go, scaled() resizes their images on the thread
 * pool, and paintThumb() shows what is ready. Painting, hit testing and accessibility share
 * visibleRange() and itemRect(), so they agree on positions.
 */
#include "reader/views/chrome/ReaderRail.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/RemoteImage.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPage.h"
#include "reader/views/chrome/ReaderChromeColors.h"
#include "reader/views/chrome/ReaderHoverRegions.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QThreadPool>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kKeepAround = 6; // thumbnails loaded beyond each end of the view
constexpr int kNumberGap = 4;
constexpr qreal kCorner = 6;

QFont numberFont(bool bold) {
    return ReaderChromeColors::font(11, bold ? QFont::Bold : QFont::Normal);
}

// Measured with the bold font whether or not a number is bold, so the layout does not shift when
// the current page changes.
int numberHeight() {
    return textLineHeight(numberFont(true));
}

} // namespace

int ReaderRail::boxHeight(bool bottom) {
    return int(std::lround(thumbWidth(bottom) * 1.42)); // 91 and 148
}

ReaderRail::ReaderRail(ReaderModel& model, bool bottom, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(&model), m_bottom(bottom) {
    installPaintedItemsAccessibility();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::TabFocus);
    // ReaderInputFilter::controlKeeps() looks for this property. With it set on a scroll area, the
    // arrows, Home, End, the page keys, Space and Return stay with the focused rail instead of
    // going to the model.
    setProperty("ludoraReaderControl", true);
    setAccessibleName(u"Pages"_s);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    trackKeyboardFocus(this);
    if (bottom)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    setSizePolicy(bottom ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  bottom ? QSizePolicy::Fixed : QSizePolicy::Expanding);

    m_scroll.setDuration(200);
    m_scroll.setEasingCurve(QEasingCurve::OutCubic);
    // The animation moves the scroll bar, not the picture, so each step passes through
    // scrollContentsBy() and loads what comes into view.
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { axis()->setValue(value.toInt()); });
    m_spinner.setStartValue(0.0);
    m_spinner.setEndValue(360.0);
    m_spinner.setDuration(1000);
    // Minus one loops without end; loadVisible() stops the spinner once no thumbnail in view is
    // waiting.
    m_spinner.setLoopCount(-1);
    connect(&m_spinner, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));

    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kHoldMs);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        // Set before loadVisible(), which would otherwise find the shown page still unfinished and
        // wait again.
        m_holdOver = true;
        loadVisible();
    });

    ReaderHoverRegions::of(model).watch(this);
    connect(&model, &ReaderModel::changed, this, &ReaderRail::sync);
    sync();
}

ReaderRail::~ReaderRail() = default;

// The bar of the scrolling direction. It is hidden by its policy but still holds the scroll
// position and its limits.
QScrollBar* ReaderRail::axis() const {
    return m_bottom ? horizontalScrollBar() : verticalScrollBar();
}

int ReaderRail::count() const {
    return m_model ? int(m_model->pages().size()) : 0;
}

int ReaderRail::itemLength() const {
    return m_bottom ? thumbWidth(true) : boxHeight(false) + kNumberGap + numberHeight();
}

int ReaderRail::spacing() const {
    return m_bottom ? 10 : 12;
}

// A margin of 12 at both ends, the items, and the gaps between them. Three items of 60 with a
// spacing of 10 would take 24 + 180 + 20 = 224.
int ReaderRail::contentLength() const {
    const int n = count();
    if (n == 0)
        return 0;
    return 2 * 12 + n * itemLength() + (n - 1) * spacing();
}

// The thumbnail together with its number, in content coordinates: the scroll offset is not
// subtracted. Callers that need viewport coordinates shift it by offset().
QRect ReaderRail::itemRect(int index) const {
    const int along = 12 + index * (itemLength() + spacing());
    if (m_bottom) {
        const int cross = boxHeight(true) + kNumberGap + numberHeight();
        // Centred in the thickness left beside the one-pixel hairline, which lies along the top of
        // a row; hence the minus 1 and plus 1. A column has its hairline on the right, so there
        // the subtraction is enough.
        return {along, std::max(8, (kThickness - 1 - cross) / 2 + 1), thumbWidth(true), cross};
    }
    return {(viewport()->width() - 1 - thumbWidth(false)) / 2, along, thumbWidth(false), itemLength()};
}

int ReaderRail::offset() const {
    return axis()->value();
}

// First and last index in view, both inclusive. An empty rail gives 0 and -1, so that loops from
// first to last do nothing.
std::pair<int, int> ReaderRail::visibleRange() const {
    const int n = count();
    if (n == 0)
        return {0, -1};
    const int step = itemLength() + spacing();
    const int length = m_bottom ? viewport()->width() : viewport()->height();
    const int from = offset() - 12;
    // With a step of 70, an offset of 152 and a view of 300, from is 140 and the range is 2 to 6.
    // A step includes the gap after its item, so the first index may have just its gap in view.
    const int first = std::clamp(from / step, 0, n - 1);
    const int last = std::clamp((from + length) / step, 0, n - 1);
    return {first, last};
}

// Tries the items in view and gives -1 for a gap, a margin or an empty rail.
int ReaderRail::indexAt(const QPoint& viewportPos) const {
    const QPoint content = m_bottom ? viewportPos + QPoint(offset(), 0) : viewportPos + QPoint(0, offset());
    const auto [first, last] = visibleRange();
    for (int i = first; i <= last; ++i)
        if (itemRect(i).contains(content))
            return i;
    return -1;
}

// The pages to mark as current: the whole spread when the model is paged and has spreads, else the
// current page alone.
QSet<int> ReaderRail::onScreen() const {
    if (!m_model)
        return {};
    const ReaderModel& m = *m_model;
    if (m.paged() && !m.spreads().isEmpty()) {
        const QList<int> spread = m.spreads().value(m.spreadContaining(m.current()));
        return {spread.cbegin(), spread.cend()};
    }
    return {m.current()};
}

bool ReaderRail::isSaved(int index) const {
    // The saved set counts pages from 1, while the rail's indexes start at 0.
    return m_model && m_model->saved().contains(index + 1);
}

QString ReaderRail::addressOf(int index) const {
    const std::shared_ptr<ReaderPage> page = m_model ? m_model->page(index) : nullptr;
    if (!page)
        return {};
    // A page without a thumbnail address of its own is loaded from its full address.
    return page->thumb().isEmpty() ? page->url() : page->thumb();
}

const RemoteImage* ReaderRail::loaderOf(int index) const {
    return m_loaders.value(index);
}

// The offset that puts the item in the middle: a middle at 400 in a view of 300 gives 250. It is
// clamped to the bar's maximum, so updateRange() must have run for the present size and page
// count.
int ReaderRail::centreOffset(int index) const {
    const QRect r = itemRect(index);
    const int length = m_bottom ? viewport()->width() : viewport()->height();
    const int middle = m_bottom ? r.center().x() : r.center().y();
    return std::clamp(middle - length / 2, 0, axis()->maximum());
}

void ReaderRail::updateRange() {
    const int length = m_bottom ? viewport()->width() : viewport()->height();
    // Content of 1000 in a view of 300 scrolls from 0 to 700; content shorter than the view does
    // not scroll.
    axis()->setRange(0, std::max(0, contentLength() - length));
    axis()->setPageStep(length);
    // One step is one thumbnail with its gap, which wheelEvent() relies on to turn notches into
    // thumbnails.
    axis()->setSingleStep(itemLength() + spacing());
}

void ReaderRail::centreOn(int index, bool animated) {
    if (index < 0 || index >= count())
        return;
    // A running animation would overwrite the new position on its next step.
    m_scroll.stop();
    const int target = centreOffset(index);
    if (!animated || !isVisible()) {
        axis()->setValue(target);
        return;
    }
    m_scroll.setStartValue(offset());
    m_scroll.setEndValue(target);
    m_scroll.start();
}

void ReaderRail::sync() {
    if (!m_model)
        return;
    if (m_model->pageSet() != m_pageSet) {
        // A new issue or fresh addresses: every thumbnail starts over.
        m_pageSet = m_model->pageSet();
        // Deleting the loaders also ends their connections, so no late image arrives under an
        // index that now means another page.
        qDeleteAll(m_loaders);
        m_loaders.clear();
        dropScaled();
        m_holdOver = false; // a new issue's first page comes first again
        // Makes the comparison below see a change, and the negative value makes the rail jump to
        // the page rather than glide there.
        m_current = -1;
        m_focus = 0;
        // Must come before centreOn(), whose target is clamped to the range set here.
        updateRange();
    }
    const int current = m_model->current();
    if (current != m_current) {
        const bool first = m_current < 0;
        m_current = current;
        centreOn(current, !first);
    }
    loadVisible();
    viewport()->update();
}

// True while thumbnails should wait. The first call for an unfinished page watches its changed
// signal and starts the timer; repeated calls for the same page add no second watch.
bool ReaderRail::holdsForShownPage() {
    // The thumbnails' files and decodes would compete with the shown page's
    // own picture: they wait for it (or for its failure), and not forever.
    if (m_holdOver || !m_model)
        return false;
    const auto& pages = m_model->pages();
    const int c = m_model->current();
    ReaderPage* page = c >= 0 && c < pages.size() ? pages[c].get() : nullptr;
    // A current index outside the pages ends the wait too, since there is no picture to wait for.
    if (!page || page->hasImage() || page->failed()) {
        disconnect(m_heldWatch);
        m_heldFor = nullptr;
        return false;
    }
    if (m_heldFor != page) {
        disconnect(m_heldWatch);
        m_heldFor = page;
        // Asks again on each change of the page. Once it has an image or has failed, the call
        // drops this watch and the thumbnails start.
        m_heldWatch = connect(page, &ReaderPage::changed, this, [this] {
            if (!holdsForShownPage())
                loadVisible();
        });
    }
    // A running timer is not restarted, so turning pages during the wait does not push the limit
    // back.
    if (!m_holdTimer.isActive())
        m_holdTimer.start();
    return true;
}

// Brings the loaders in line with the scroll position. It is called on scrolling, resizing,
// showing, model changes and each finished image, so it must be cheap to repeat: existing loaders
// are kept.
void ReaderRail::loadVisible() {
    const auto [first, last] = visibleRange();
    if (first > last)
        return;
    if (holdsForShownPage())
        return;
    m_holdTimer.stop();
    // Stays set until sync() meets a new page set, so later page turns do not hold the rail back.
    m_holdOver = true; // the rail's own pictures come quickly from now on
    const int from = std::max(0, first - kKeepAround);
    const int to = std::min(count() - 1, last + kKeepAround);
    for (auto it = m_loaders.begin(); it != m_loaders.end();) {
        // Loaders are dropped later than they are made, so small scrolls back and forth do not
        // reload. With 20 to 25 in view of a long issue, 14 to 31 are loaded, and those below 8 or
        // above 37 are deleted.
        if (it.key() < from - kKeepAround || it.key() > to + kKeepAround) {
            dropScaled(it.key());
            delete it.value();
            it = m_loaders.erase(it);
        } else {
            ++it;
        }
    }
    bool waiting = false;
    for (int i = from; i <= to; ++i) {
        // An index not seen before gets a null entry here, which is filled through the reference.
        RemoteImage*& loader = m_loaders[i];
        if (!loader) {
            loader = new RemoteImage(this);
            connect(loader, &RemoteImage::imageChanged, this, [this, i] {
                // The scaled copy was made from the earlier image, so it goes before the repaint;
                // loadVisible() then decides again whether the spinner is needed.
                dropScaled(i);
                viewport()->update();
                loadVisible();
            });
            loader->load(addressOf(i), thumbWidth(m_bottom) * 2);
        }
        // Thumbnails loaded beyond the view do not keep the spinner running.
        if (i >= first && i <= last && !loader->hasImage())
            waiting = true;
    }
    if (waiting && m_spinner.state() != QAbstractAnimation::Running && isVisible())
        m_spinner.start();
    else if (!waiting)
        m_spinner.stop();
}

// Removes the entries for one index, or for all without one. A resize already on the pool still
// finishes, but finds its request missing and its result is discarded.
void ReaderRail::dropScaled(std::optional<int> index) {
    if (index) {
        m_scaled.remove(*index);
        m_scaling.remove(*index);
    } else {
        m_scaled.clear();
        m_scaling.clear();
    }
}

// Gives the picture to paint at once and, if its size is not right, asks for a better one that
// arrives through a later repaint.
QImage ReaderRail::scaled(int index, const QImage& image, QSize box) {
    const qreal dpr = devicePixelRatioF();
    // In device pixels, with the picture's proportions kept: 800 by 1200 in a box of 64 by 91 at
    // ratio 2 becomes 121 by 182.
    const QSize size = image.size().scaled((QSizeF(box) * dpr).toSize(), Qt::KeepAspectRatio);
    const auto made = m_scaled.constFind(index);
    if (made != m_scaled.cend() && made->size() == size)
        return *made;
    // Scaled on the pool, never in a paint: the first page of an issue
    // must not wait for a column of thumbnails.
    const auto asked = m_scaling.constFind(index);
    // Repaints during a resize start no second job for the same size; a different size replaces
    // the request.
    if (asked == m_scaling.cend() || asked->size != size) {
        const quint64 serial = ++m_scaleSerial;
        m_scaling.insert(index, {serial, size});
        // The job may outlive the rail. The guarded pointer is carried through the pool thread and
        // tested back on the application's thread, where widgets are deleted.
        QPointer<ReaderRail> self(this);
        QThreadPool::globalInstance()->start([self, index, serial, image, size, dpr] {
            // The aspect ratio is already worked into size, so the scaling must hit it exactly or
            // the size test above would keep failing.
            QImage copy = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            copy.setDevicePixelRatio(dpr);
            QMetaObject::invokeMethod(
                qApp,
                [self, index, serial, copy = std::move(copy)] {
                    if (!self)
                        return;
                    const auto it = self->m_scaling.constFind(index);
                    // If request 5 was replaced by request 6, the result of 5 finds serial 6 here
                    // and is thrown away, so an old picture cannot cover a newer one.
                    if (it == self->m_scaling.cend() || it->serial != serial)
                        return; // a new picture or a new size asked since
                    self->m_scaling.erase(it);
                    self->m_scaled.insert(index, copy);
                    self->viewport()->update();
                },
                Qt::QueuedConnection);
        });
    }
    // Until then the one made before, at whatever size, or none.
    return made != m_scaled.cend() ? *made : QImage();
}

void ReaderRail::paintThumb(QPainter& p, int index, const QRect& item, bool on, bool saved) {
    const QRectF box(item.x(), item.y(), thumbWidth(m_bottom), boxHeight(m_bottom));
    QPainterPath shape;
    shape.addRoundedRect(box, kCorner, kCorner);
    // The clip rounds the picture's corners and is lifted by restore() before the border and the
    // focus ring, which reach outside the box.
    p.save();
    p.setClipPath(shape);
    p.fillRect(box, ReaderChromeColors::placeholder());
    const RemoteImage* loader = m_loaders.value(index);
    const QImage picture =
        loader && loader->hasImage() ? scaled(index, loader->image(), box.size().toSize()) : QImage();
    if (!picture.isNull()) {
        // Back to logical units for centring: 121 by 182 at ratio 2 is 60.5 by 91, leaving 1.75 on
        // each side of a box 64 wide.
        const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
        const QRectF at(box.x() + (box.width() - size.width()) / 2,
                        box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
        p.drawImage(at, picture);
    } else {
        // A small spinner while the picture loads.
        const QRectF ring(box.center() - QPointF(7, 7), QSizeF(14, 14));
        p.setPen(QPen(ReaderChromeColors::muted(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the minus sign
        // turns the spinner clockwise. The arc spans three quarters of the ring.
        const int start = int(-m_spinner.currentValue().toDouble() * 16);
        p.drawArc(ring, start, 270 * 16);
    }
    p.restore();
    if (on)
        p.setPen(QPen(ReaderChromeColors::accent(), 2));
    else
        p.setPen(QPen(ReaderChromeColors::white(0.06), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    if (saved) {
        const int side = 12;
        p.drawPixmap(
            QPointF(box.right() - 4 - side, box.top() + 4),
            Icons::pixmap(u"bookmark.fill"_s, side, ReaderChromeColors::accent(), devicePixelRatioF()));
    }
    if (index == focusedItem() && showsFocusRing(this)) {
        p.setPen(QPen(ReaderChromeColors::foreground(), 1.5));
        p.drawRoundedRect(box.adjusted(-3, -3, 3, 3), kCorner + 2, kCorner + 2);
    }
    p.setFont(numberFont(on));
    p.setPen(on ? ReaderChromeColors::accent() : ReaderChromeColors::muted());
    // Ten wider than the thumbnail on each side, which leaves room for long numbers while keeping
    // them centred.
    const QRectF number(item.x() - 10, box.bottom() + kNumberGap, item.width() + 20, numberHeight());
    p.drawText(number, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::number(index + 1));
}

void ReaderRail::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(viewport()->rect(), ReaderChromeColors::bar());
    if (m_model) {
        const QSet<int> shown = onScreen();
        const QSet<qint64>& saved = m_model->saved();
        const auto [first, last] = visibleRange();
        p.save();
        // itemRect() gives content coordinates, so the painter is shifted by the offset. The
        // restore below undoes this before the hairline, which stays fixed to the viewport.
        p.translate(m_bottom ? -offset() : 0, m_bottom ? 0 : -offset());
        for (int i = first; i <= last; ++i)
            paintThumb(p, i, itemRect(i), shown.contains(i), saved.contains(i + 1));
        p.restore();
    }
    // The edge towards the pages.
    if (m_bottom)
        p.fillRect(QRectF(0, 0, viewport()->width(), 1), ReaderChromeColors::hairline());
    else
        p.fillRect(QRectF(viewport()->width() - 1, 0, 1, viewport()->height()),
                   ReaderChromeColors::hairline());
}

void ReaderRail::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    // Keeps the current page in the middle as the view changes size, but leaves a glide in
    // progress alone.
    if (!animating() && m_current >= 0)
        axis()->setValue(centreOffset(m_current));
    loadVisible();
}

void ReaderRail::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateRange();
    // Jumps without animation, so the rail appears already at the current page.
    if (m_current >= 0)
        centreOn(m_current, false);
    loadVisible();
}

// Runs on each change of the scroll bars, whatever moved them. The viewport is repainted whole,
// since the items are painted rather than being child widgets.
void ReaderRail::scrollContentsBy(int, int) {
    loadVisible();
    viewport()->update();
}

void ReaderRail::mousePressEvent(QMouseEvent* event) {
    // Another button, or a press beside the thumbnails, stores -1, which no release can match.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
}

void ReaderRail::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    // A press that slides to another thumbnail before the release opens nothing.
    if (event->button() == Qt::LeftButton && index >= 0 && index == m_pressed)
        openItem(index);
    m_pressed = -1;
}

void ReaderRail::openItem(int index) {
    if (m_model && index >= 0 && index < count())
        m_model->goToIndex(index, false);
}

void ReaderRail::focusItem(int index) {
    // Stepping past either end arrives here as -1 or count() and is ignored, so the arrows stop at
    // the ends.
    if (index < 0 || index >= count())
        return;
    m_focus = index;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    const auto [first, last] = visibleRange();
    // The first and last items in view may be partly cut off, so they are centred as well as those
    // out of view.
    if (index <= first || index >= last)
        centreOn(index, true);
    viewport()->update();
    announceFocusedItem(this, index);
}

void ReaderRail::focusInEvent(QFocusEvent* event) {
    // The focus starts on a page being shown, unless the item last focused is still one of them.
    if (m_focus < 0 || m_focus >= count() || !onScreen().contains(m_focus))
        m_focus = m_model ? m_model->current() : 0;
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ReaderRail::keyPressEvent(QKeyEvent* event) {
    // The arrows along the strip move the focus; the two across it fall through to the base class.
    const int back = m_bottom ? Qt::Key_Left : Qt::Key_Up;
    const int on = m_bottom ? Qt::Key_Right : Qt::Key_Down;
    const int key = event->key();
    if (key == back)
        focusItem(m_focus - 1);
    else if (key == on)
        focusItem(m_focus + 1);
    else if (key == Qt::Key_Home)
        focusItem(0);
    else if (key == Qt::Key_End)
        focusItem(count() - 1);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        openItem(m_focus);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void ReaderRail::wheelEvent(QWheelEvent* event) {
    if (!m_bottom) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A row scrolls sideways with whichever way the wheel turns, as every
    // horizontal strip on the desktop does; the larger of the two turns wins.
    const auto larger = [](QPoint d) { return std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y(); };
    int delta = 0; // towards the start when positive
    if (!event->pixelDelta().isNull()) {
        delta = larger(event->pixelDelta());
    } else {
        // A notch (120) scrolls as many thumbnails as the desktop's wheel
        // scrolls lines.
        const double perUnit = QApplication::wheelScrollLines() * axis()->singleStep() / 120.0;
        // With 3 wheel lines and a step of 70, perUnit is 1.75, and a notch of 120 scrolls 210,
        // which is three thumbnails.
        delta = int(std::lround(larger(event->angleDelta()) * perUnit));
    }
    // Accepted even when nothing moves, so the turn does not travel on to the parent widget.
    event->accept();
    if (delta == 0)
        return;
    // Stopped first, or a glide under way would pull the rail back from where the wheel put it.
    m_scroll.stop();
    axis()->setValue(axis()->value() - delta);
}

bool ReaderRail::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), u"Page "_s + QString::number(index + 1), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QSize ReaderRail::sizeHint() const {
    return m_bottom ? QSize(600, kThickness) : QSize(kThickness, 600);
}

// Accessibility -----------------------------------------------------------

// Each thumbnail in view a button named "Page N", selected while on screen.
QString ReaderRail::itemName(int index) const {
    return u"Page "_s + QString::number(index + 1);
}

QString ReaderRail::itemDescription(int index) const {
    return isSaved(index) ? u"Saved"_s : QString();
}

QAccessible::State ReaderRail::itemState(int index) const {
    QAccessible::State s = PaintedItems::itemState(index);
    s.selectable = true;
    // Both pages of a spread count as selected, matching the marks paintThumb() draws.
    s.selected = onScreen().contains(index);
    return s;
}

bool ReaderRail::itemShown(int index) const {
    const auto [first, last] = visibleRange();
    return index >= first && index <= last;
}

// The item's place in the viewport, with the offset taken off as in paintEvent().
QRect ReaderRail::itemArea(int index) const {
    return itemRect(index).translated(m_bottom ? -offset() : 0, m_bottom ? 0 : -offset());
}

QStringList ReaderRail::itemActions(int) const {
    return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
}

// Goes through the same methods as the mouse and keys, which check the index; other actions are
// ignored.
void ReaderRail::doItemAction(int index, const QString& action) {
    if (action == QAccessibleActionInterface::pressAction())
        openItem(index);
    else if (action == QAccessibleActionInterface::setFocusAction())
        focusItem(index);
}

int ReaderRail::childItemCount() const {
    const auto [first, last] = visibleRange();
    // A range of 3 to 8 gives 6 children, and the empty range of 0 to -1 gives none.
    return std::max(0, last - first + 1);
}

int ReaderRail::childPosition(int index) const {
    // Counted from the first item in view, so it changes with scrolling: with 3 first, index 5 is
    // at position 2. Items out of view have none.
    return itemShown(index) ? index - visibleRange().first : -1;
}

} // namespace ludora
