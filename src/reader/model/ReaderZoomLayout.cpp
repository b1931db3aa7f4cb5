/*
 * Works out where pages sit and how zooming and wheel input act on them, without touching a
 * widget. The layout functions keep no state: place() sizes the pages, focus() and tweenStep()
 * give a zoom target and the steps towards it, and constrain() holds the visible area inside the
 * document. ReaderWheelTurns does carry state from one event to the next, so events must reach it
 * in order.
 */
#include "reader/model/ReaderZoomLayout.h"

#include <algorithm>
#include <cmath>

namespace ludora {

namespace ReaderZoomLayout {

Spread place(QSizeF content, const QList<double>& aspects, ReaderFit fit, bool rtl) {
    const double W = content.width();
    const double H = content.height();
    Spread spread;
    if (aspects.isEmpty()) {
        spread.document = content;
        return spread;
    }
    // A page is height / aspect wide, so pages of common height h take S * h across. Two pages of
    // aspect 1.5 give S = 1.333; in a 1002 x 600 area the width fit is 1000 / 1.333 = 750, and the
    // page fit is min(750, 600) = 600.
    double S = 0;
    for (double a : aspects)
        S += 1 / std::max(a, kMinAspect);
    const double gap = aspects.size() >= 2 ? kSpreadGap : 0;
    double h = 0;
    if (fit == ReaderFit::height)
        h = H;
    else if (fit == ReaderFit::width)
        h = (W - gap) / S;
    else
        h = std::min((W - gap) / S, H);
    h = std::max(std::floor(h), kMinHeight);
    const double w = S * h + gap;
    spread.height = h;
    spread.document = QSizeF(std::max(W, std::ceil(w)), std::max(H, h));
    const double y = std::floor((spread.document.height() - h) / 2);
    double x = std::floor((spread.document.width() - w) / 2);
    spread.frames.resize(aspects.size());
    for (qsizetype k = 0; k < aspects.size(); ++k) {
        // Frames are laid from left to right, starting with the last page when right to left, but
        // are stored under the page's own index.
        const qsizetype i = rtl ? aspects.size() - 1 - k : k;
        const double width = std::floor(h / std::max(aspects[i], kMinAspect));
        spread.frames[i] = QRectF(x, y, width, h);
        x += width + gap;
    }
    return spread;
}

QPointF startOrigin(QSizeF document, QSizeF visible, bool rtl) {
    return {rtl ? std::max(0.0, document.width() - visible.width()) : 0.0, 0.0};
}

// When the document is smaller than the visible area the upper bound is 0, which pins the origin
// there and keeps clamp's limits in order.
QPointF constrain(QPointF origin, QSizeF document, QSizeF visible) {
    return {std::clamp(origin.x(), 0.0, std::max(0.0, document.width() - visible.width())),
            std::clamp(origin.y(), 0.0, std::max(0.0, document.height() - visible.height()))};
}

QPointF centredOrigin(QPointF centre, QSizeF content, double magnification, QSizeF document) {
    const double m = std::max(magnification, 0.01);
    const QSizeF visible = content / m;
    return constrain(centre - QPointF(visible.width() / 2, visible.height() / 2), document, visible);
}

FocusZoom focus(const QRectF& frame, const Box& crop, const Box& box, QSizeF content,
                double maxMagnification) {
    const double cw = std::max(crop.r - crop.l, 0.01);
    const double ch = std::max(crop.b - crop.t, 0.01);
    // The box is page-relative while the frame shows only the crop. With a crop from 0.1 to 0.9
    // and a frame 600 wide, a box starting at 0.5 lies 600 * 0.4 / 0.8 = 300 points in.
    const double x = frame.left() + frame.width() * (box.l - crop.l) / cw;
    const double y = frame.top() + frame.height() * (box.t - crop.t) / ch;
    const double width = std::max(frame.width() * (box.r - box.l) / cw, 8.0);
    const double height = std::max(frame.height() * (box.b - box.t) / ch, 8.0);
    // The factor leaves a 4% margin on the tighter side.
    double m = 0.96 * std::min(content.width() / width, content.height() / height);
    m = std::min(std::max(m, kMinMagnification), maxMagnification);
    return FocusZoom{m, QPointF(x + width / 2, y + height / 2)};
}

FocusZoom tweenStep(double from, double to, QPointF fromCentre, QPointF toCentre, double p) {
    from = std::max(from, 0.01);
    // Equal steps of p multiply the zoom by equal factors: from 1 to 4, p = 0.5 gives 2, not 2.5.
    return FocusZoom{from * std::pow(to / from, p), fromCentre + (toCentre - fromCentre) * p};
}

double wheelZoom(double magnification, double delta, bool precise, double maxMagnification) {
    const double k = precise ? 0.01 : 0.1;
    return std::clamp((1 + delta * k) * magnification, kMinMagnification, maxMagnification);
}

int sharpWidth(double frameWidth, double scale, double magnification) {
    if (magnification <= kSharpAbove)
        return 0;
    const double zoom = std::min(magnification, 3.0);
    // Zoom counts only up to 3: a 600-point frame at scale 2 and magnification 5 asks for 3600
    // pixels.
    return int(std::min(frameWidth * scale * zoom, double(kSharpMaxWidth)));
}

bool wantsSharp(int madeWidth, int width) {
    // The slack spares a new render for a small gain: a picture made for 1000 still serves 1200,
    // but not 1201.
    return width > 0 && madeWidth + 200 < width;
}

} // namespace ReaderZoomLayout

ReaderWheelTurns::Result ReaderWheelTurns::handle(const Event& e, const Content& c) {
    if (e.precise) {
        if (e.begins) {
            m_accum = 0;
            m_fired = false;
            m_mode = 0;
        }
        // Momentum follows what the gesture decided, and after a page-turning gesture it is
        // dropped before it can add distance.
        if (e.momentum)
            return {m_mode == 1 ? Action::scroll : Action::ignore, 0};
        // The first event that moves fixes the axis and the mode until the next gesture begins, so
        // a swipe that bends cannot switch between scrolling and turning.
        if (m_mode == 0 && (e.dx != 0 || e.dy != 0)) {
            m_horizontal = std::abs(e.dx) > std::abs(e.dy);
            const bool overflows = m_horizontal ? c.overflowsX : c.overflowsY;
            m_mode = overflows || c.magnification > 1.01 ? 1 : 2;
        }
        if (m_mode != 2)
            return {Action::scroll, 0};
        if (m_fired)
            return {Action::ignore, 0};
        m_accum += m_horizontal ? e.dx : e.dy;
        if (std::abs(m_accum) <= kSwipeDistance)
            return {Action::ignore, 0};
        m_fired = true;
        // A sum of -50 means next, except sideways in a right-to-left comic, where it means
        // previous.
        int direction = m_accum < 0 ? 1 : -1;
        if (m_horizontal && c.rtl)
            direction = -direction;
        return {Action::turn, direction};
    }
    if (c.magnification > 1.01)
        return {Action::scroll, 0};
    if (c.overflowsY && std::abs(e.dy) >= std::abs(e.dx))
        return {Action::scroll, 0};
    if (c.overflowsX && std::abs(e.dx) > std::abs(e.dy))
        return {Action::scroll, 0};
    if (e.nowMs < m_cooldownUntil || (e.dx == 0 && e.dy == 0))
        return {Action::ignore, 0};
    // A turn at 1000 ms makes notches before 1350 ms ignored; those do not extend the wait.
    m_cooldownUntil = e.nowMs + kWheelCooldownMs;
    const double d = std::abs(e.dy) >= std::abs(e.dx) ? e.dy : e.dx;
    return {Action::turn, d < 0 ? 1 : -1};
}

} // namespace ludora
