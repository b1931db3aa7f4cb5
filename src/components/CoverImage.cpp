/*
 * Shows a remote picture in a frame, and offers the same scaling and painting as static functions
 * for views that draw covers themselves. Showing the widget, or changing the address while it is
 * visible, starts a load; the loader's signal leads to pictureChanged, which drops the scaled copy
 * and sets up the fade. The scaled copy is made lazily in paintEvent and kept until the picture,
 * size, corner radius or pixel ratio changes.
 */
#include "components/CoverImage.h"

#include "components/Icons.h"
#include "components/Palette.h"
#include "components/RemoteImage.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
// Zero means that no ratio is set, so pixelRatio falls back to the widget's own.
qreal& testRatio() {
    static qreal ratio = 0;
    return ratio;
}
} // namespace

qreal CoverImage::pixelRatio(const QWidget* widget) {
    return testRatio() > 0 ? testRatio() : widget->devicePixelRatioF();
}

void CoverImage::setPixelRatioForTests(qreal ratio) {
    testRatio() = ratio;
}

CoverImage::CoverImage(QString url, int width, QWidget* parent, ImageCache* cache)
    : QWidget(parent), m_loader(new RemoteImage(this, cache)), m_url(std::move(url)), m_width(width) {
    m_animation.setDuration(200);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_fade = v.toReal();
        update();
    });
    connect(m_loader, &RemoteImage::imageChanged, this, &CoverImage::pictureChanged);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize CoverImage::sizeHint() const {
    // Covers are laid out at 2:3: a width of 100 asks for a height of 150.
    return {m_width, qRound(m_width * 1.5)};
}

void CoverImage::setUrl(const QString& url) {
    if (url == m_url)
        return;
    m_url = url;
    // A hidden widget only remembers the address; showEvent loads it later.
    if (isVisible())
        startLoad();
}

void CoverImage::setCornerRadius(qreal radius) {
    m_radius = radius;
    // The rounded corners are part of the scaled pixmap, so a new radius needs a new one.
    m_scaled = {};
    update();
}

bool CoverImage::showsPlaceholder() const {
    return !m_loader->hasImage();
}

// Asks for the width in device pixels, rounded up so the picture is never too narrow: 101 at a
// ratio of 1.25 is 126.25 and asks for 127. The flag is up only during the call, so pictureChanged
// can tell an answer given at once from one that arrives later.
void CoverImage::startLoad() {
    m_loading = true;
    m_loader->load(m_url, qMax(1, qCeil(m_width * pixelRatio(this))));
    m_loading = false;
}

void CoverImage::showEvent(QShowEvent* event) {
    startLoad();
    QWidget::showEvent(event);
}

void CoverImage::resizeEvent(QResizeEvent* event) {
    m_scaled = {};
    QWidget::resizeEvent(event);
}

void CoverImage::pictureChanged() {
    m_scaled = {};
    // Stopped first, since a fade still running for the previous picture would go on overwriting
    // m_fade.
    m_animation.stop();
    if (m_loader->hasImage() && !m_loading) {
        m_fade = 0;
        m_animation.setStartValue(0.0);
        m_animation.setEndValue(1.0);
        m_animation.start();
    } else {
        m_fade = 1;
    }
    update();
}

// Scales until both sides cover the target, then cuts equal strips off the side that is too long.
// For a 100 by 150 frame at ratio 1.5 the target is 150 by 225; a 400 by 400 image becomes 225 by
// 225, and the cut starts at x = (225 - 150) / 2 = 37. An empty image or size gives a null pixmap.
QPixmap CoverImage::fillCropped(const QImage& image, QSize size, qreal radius, qreal devicePixelRatio,
                                const QColor& frame) {
    if (image.isNull() || size.isEmpty())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize device(qCeil(size.width() * dpr), qCeil(size.height() * dpr));
    const QImage scaled = image.scaled(device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect source((scaled.width() - device.width()) / 2, (scaled.height() - device.height()) / 2,
                       device.width(), device.height());
    QImage out(device, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        // Works in device pixels, hence the radius times the ratio below. The inner scope ends the
        // painter before the image is moved into the pixmap.
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        if (radius > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(device)), radius * dpr, radius * dpr);
            // A clip path has hard edges; the shape filled with the picture is smooth.
            p.setPen(Qt::NoPen);
            // A texture brush starts at the painter's origin, so the cropped part is copied out to
            // put its corner there.
            p.setBrush(QBrush(scaled.copy(source)));
            p.drawPath(path);
        } else {
            p.drawImage(QPoint(0, 0), scaled, source);
        }
        if (frame.isValid()) {
            // Baked in here, a paint is one copy instead of a copy and a
            // stroke; source-over is associative, so it looks the same.
            p.scale(dpr, dpr);
            // The scale above makes the line one logical pixel wide, which is two device pixels at
            // a ratio of 2.
            paintFrame(p, QSizeF(size), radius, frame);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(out));
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

void CoverImage::paintFrame(QPainter& painter, QSizeF size, qreal radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A pen of width 1 reaches half a pixel to each side of its path, so the inset of 0.5 keeps
    // the line wholly inside the frame.
    path.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void CoverImage::drawCover(QPainter& painter, const QRectF& rect, const QPixmap& cover) {
    const QTransform& t = painter.deviceTransform();
    const qreal dpr = cover.devicePixelRatio();
    // The plain copy needs a transform without rotation whose scale equals the cover's ratio. At
    // ratio 2, a 100 by 150 rectangle at (10, 20) maps to (20, 40) and 200 by 300, which fits a
    // cover of that many pixels; at x = 10.25 it would land on 20.5 and be filtered instead.
    if (t.type() <= QTransform::TxScale && qFuzzyCompare(t.m11(), dpr) && qFuzzyCompare(t.m22(), dpr)) {
        const QRectF device = t.mapRect(rect);
        const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-3; };
        if (whole(device.left()) && whole(device.top()) && std::abs(device.width() - cover.width()) < 1e-3 &&
            std::abs(device.height() - cover.height()) < 1e-3) {
            // Filtering and antialiasing change no pixel of such a copy but
            // make it several times dearer.
            const QPainter::RenderHints hints = painter.renderHints();
            constexpr QPainter::RenderHints filtered =
                QPainter::Antialiasing | QPainter::SmoothPixmapTransform;
            painter.setRenderHints(filtered, false);
            painter.drawPixmap(rect.topLeft(), cover);
            // Turns back on just the hints that were on before.
            painter.setRenderHints(hints & filtered, true);
            return;
        }
    }
    // The source rectangle is in the pixmap's own pixels, so it uses size() undivided by the
    // ratio.
    painter.drawPixmap(rect, cover, QRectF(QPointF(0, 0), QSizeF(cover.size())));
}

void CoverImage::paintPlaceholder(QPainter& painter, const QRectF& rect, qreal radius,
                                  qreal devicePixelRatio) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, Palette::surface3());
    // The symbol in the title 2 text style: about 22 pixels, smaller in small frames.
    const int symbol = qBound(10, qRound(qMin(rect.width(), rect.height()) * 0.3), 22);
    // Three tenths of the shorter side, kept within 10 and 22: a 40 by 60 frame gets 12, a 100 by
    // 150 one gets 22 rather than 30.
    const QPixmap icon = Icons::pixmap(u"book.closed"_s, symbol, Palette::ink3(), devicePixelRatio);
    painter.drawPixmap(QPointF(rect.center().x() - symbol / 2.0, rect.center().y() - symbol / 2.0), icon);
    painter.restore();
}

void CoverImage::paintOverPlaceholder(QPainter& painter, const QRectF& rect, const QPixmap& cover,
                                      qreal opacity, qreal radius, qreal devicePixelRatio) {
    if (cover.isNull() || opacity < 1)
        paintPlaceholder(painter, rect, radius, devicePixelRatio);
    if (!cover.isNull()) {
        painter.save();
        // Multiplied, not replaced, so a caller that already paints half transparent keeps that
        // effect.
        painter.setOpacity(painter.opacity() * opacity);
        drawCover(painter, rect, cover);
        painter.restore();
    }
}

void CoverImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF r(rect());
    const qreal dpr = pixelRatio(this);
    // A window moved to a denser screen: more pixels, scaled anew.
    m_loader->sharpen(qMax(1, qCeil(m_width * dpr)));
    // The old copy was made for another ratio and would be drawn resampled.
    if (!m_scaled.isNull() && m_scaled.devicePixelRatio() != dpr)
        m_scaled = {};
    // The placeholder stays beneath until the fade is complete, so the picture blends out of it
    // and not out of the bare background.
    if (!m_loader->hasImage() || m_fade < 1.0)
        paintPlaceholder(p, r, m_radius, dpr);
    if (m_loader->hasImage()) {
        if (m_scaled.isNull())
            m_scaled = fillCropped(m_loader->image(), size(), m_radius, dpr);
        p.setOpacity(m_fade);
        p.drawPixmap(QPointF(0, 0), m_scaled);
    }
}

} // namespace ludora
