/*
 * Paints one page from the best picture at hand: the sharp one, a copy scaled to the device size,
 * or the page's own, with a label on a plain fill when there is none. A change of the page goes
 * through refresh(), which takes in crop, marks and label, and then to the owner's callback.
 * paint() and prepare() ask picture(), which starts a scale on the thread pool when no fitting
 * copy is held; the result comes back through a watcher and runs the same callback. m_generation
 * tells a result still wanted from an outdated one.
 */
#include "reader/views/ReaderPageCanvas.h"

#include "reader/views/ReaderColors.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace ludora {

namespace {

// A picture a pixel or two off the device size (rounding of the height) is
// drawn as it is: stretching it would cost a scaled paint for nothing.
bool nearlySized(QSize image, QSize device) {
    // An 801 x 1202 picture passes for an 800 x 1200 target, an 802 x 1200 one does not.
    return std::abs(image.width() - device.width()) <= 1 && std::abs(image.height() - device.height()) <= 2;
}

} // namespace

// The guard is the context of the connections and the parent of the watchers. Declared last, it is
// destroyed first, so no callback reaches members already gone.
ReaderPageCanvas::ReaderPageCanvas() : m_guard(std::make_unique<QObject>()) {}

ReaderPageCanvas::~ReaderPageCanvas() {
    QObject::disconnect(m_sub);
}

void ReaderPageCanvas::setPage(std::shared_ptr<ReaderPage> page, std::function<void()> changed) {
    if (page == m_page)
        return;
    QObject::disconnect(m_sub);
    m_page = std::move(page);
    m_changed = std::move(changed);
    // Cleared before the refresh() below, which hides the label while a sharp picture is held.
    m_sharp = QImage();
    dropScaled();
    if (m_page) {
        m_sub = QObject::connect(m_page.get(), &ReaderPage::changed, m_guard.get(), [this] {
            refresh();
            if (m_changed)
                m_changed();
        });
    }
    refresh();
}

void ReaderPageCanvas::dropScaled() {
    m_scaled = QImage();
    m_scaledFrom = 0;
    m_scaledSize = QSize();
    m_scaling = false;
    ++m_generation; // a scale still running is dropped
}

void ReaderPageCanvas::refresh() {
    // A page that let its picture go lets the copy go with it.
    if ((!m_page || !m_page->hasImage()) && (!m_scaled.isNull() || m_scaling))
        dropScaled();
    m_overlay.setCrop(m_page ? m_page->crop : Box::wholePage());
    m_overlay.setItems(m_page ? m_page->overlays() : ReaderOverlayItems());
    m_labelShown = m_page && m_sharp.isNull() && !m_page->hasImage();
    if (m_labelShown) {
        m_labelText = QString::number(m_page->index() + 1);
        const bool withStatus = !m_page->status().isEmpty();
        if (withStatus)
            m_labelText += QLatin1Char('\n') + m_page->status();
        m_labelSize = withStatus ? 13 : 22;
    }
}

void ReaderPageCanvas::setSharp(QImage sharp) {
    m_sharp = std::move(sharp);
    refresh();
}

QRectF ReaderPageCanvas::labelRect() const {
    const double W = frame.width();
    const double H = frame.height();
    // A frame of 800 x 1200 gives a width of 320 at x 240, y 280; one of 200 x 300 gives 176 at x
    // 12, y 120. The lower bounds keep a tiny frame from yielding a negative width or top.
    const double w = std::max(10.0, std::min(320.0, W - 24));
    return {(W - w) / 2, std::max(0.0, std::min(280.0, H / 2 - 30)), w, 64.0};
}

QPointF ReaderPageCanvas::pagePoint(QPointF local) const {
    const Box crop = m_page ? m_page->crop : Box::wholePage();
    // With a crop from 0.1 to 0.9 and a frame 400 wide, x 100 gives 0.1 + 0.25 * 0.8 = 0.3. The
    // minimum of 1 avoids dividing by zero while the frame is empty.
    const double u = crop.l + local.x() / std::max(frame.width(), 1.0) * (crop.r - crop.l);
    const double v = crop.t + local.y() / std::max(frame.height(), 1.0) * (crop.b - crop.t);
    return {std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0)};
}

std::optional<int> ReaderPageCanvas::badgeAt(QPointF local) const {
    return m_overlay.badgeAt(local, frame.size());
}

const QImage& ReaderPageCanvas::picture(QSize deviceSize) {
    const QImage& image = m_page->image();
    if (deviceSize.isEmpty() || nearlySized(image.size(), deviceSize))
        return image;
    // cacheKey() changes with the picture's content, so a copy of an earlier picture does not
    // match.
    if (!m_scaled.isNull() && m_scaledFrom == image.cacheKey() && m_scaledSize == deviceSize)
        return m_scaled;
    startScale(image, deviceSize);
    return image;
}

QSize ReaderPageCanvas::deviceSize(const QRectF& frame, double dpr) {
    return {int(std::lround(frame.width() * dpr)), int(std::lround(frame.height() * dpr))};
}

void ReaderPageCanvas::prepare(double dpr) {
    // Called for its side effect, starting the scale. A sharp picture would be painted instead, so
    // no copy is made then.
    if (m_page && m_page->hasImage() && m_sharp.isNull() && !frame.isEmpty())
        picture(deviceSize(frame, dpr));
}

const QImage* ReaderPageCanvas::drawnPicture() const {
    if (!m_sharp.isNull())
        return &m_sharp;
    if (!m_page || !m_page->hasImage())
        return nullptr;
    if (!m_scaled.isNull() && m_scaledFrom == m_page->image().cacheKey())
        return &m_scaled;
    return &m_page->image();
}

void ReaderPageCanvas::startScale(const QImage& image, QSize size) {
    // Paints during a running scale come here again; without this test each would start the job
    // anew.
    if (m_scaling && m_scaledFrom == image.cacheKey() && m_scaledSize == size)
        return;
    m_scaling = true;
    // Emptied at once, so painting falls back to the page's own picture while key and size already
    // describe the copy to come.
    m_scaled = QImage();
    m_scaledFrom = image.cacheKey();
    m_scaledSize = size;
    const quint64 generation = ++m_generation;
    // Scaling a page-sized picture takes longer than a frame: never on the
    // GUI thread, which paints the unscaled picture until the copy is in.
    // The watcher goes with the canvas, and a result nobody waits for with it.
    auto* watcher = new QFutureWatcher<QImage>(m_guard.get());
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, m_guard.get(), [this, watcher, generation] {
        watcher->deleteLater();
        // A newer scale or dropScaled() has moved the count on: this result is for an old picture
        // or size.
        if (generation != m_generation)
            return;
        m_scaling = false;
        m_scaled = watcher->result();
        if (m_changed)
            m_changed();
    });
    // The lambda holds its own QImage, which shares the pixels and keeps them alive if the page
    // lets its picture go.
    watcher->setFuture(QtConcurrent::run(
        [image, size] { return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }));
}

void ReaderPageCanvas::paint(QPainter& painter, const QRectF& target, double dpr, bool smooth) {
    // Device pixels per point of the canvas, zoom included.
    const double scale = target.width() / std::max(frame.width(), 1.0);
    if (m_page && (!m_sharp.isNull() || m_page->hasImage())) {
        // The copy is sized without the zoom: with a frame 400 wide, dpr 2 and a target 1600 wide
        // it stays 800 wide and is stretched, so zooming does not start a scale per step.
        const QImage& image = !m_sharp.isNull() ? m_sharp : picture(deviceSize(frame, dpr));
        const QSize device(int(std::lround(target.width())), int(std::lround(target.height())));
        if (nearlySized(image.size(), device)) {
            // One to one on device pixels: a plain copy.
            const QSizeF size(std::min(image.width(), device.width()),
                              std::min(image.height(), device.height()));
            // Both rectangles have the same size, the smaller on each axis, so nothing is
            // stretched.
            painter.drawImage(QRectF(target.topLeft(), size), image, QRectF(QPointF(0, 0), size));
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            painter.drawImage(target, image);
        }
    } else {
        painter.fillRect(target, ReaderColors::bar());
        if (m_labelShown) {
            painter.save();
            painter.translate(target.topLeft());
            painter.scale(scale, scale);
            painter.setClipRect(QRectF(QPointF(0, 0), frame.size()));
            painter.setPen(ReaderColors::muted());
            painter.setFont(ReaderColors::font(m_labelSize, QFont::DemiBold));
            painter.drawText(labelRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_labelText);
            painter.restore();
        }
    }
    if (!m_overlay.hidden()) {
        painter.save();
        painter.translate(target.topLeft());
        painter.scale(scale, scale);
        m_overlay.draw(painter, frame.size());
        painter.restore();
    }
}

} // namespace ludora
