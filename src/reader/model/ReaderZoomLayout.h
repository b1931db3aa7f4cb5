#pragma once

#include "reader/model/ReaderSettings.h"
#include "service/Box.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <limits>

namespace ludora {

// The geometry of the paged and panel views: one page or a spread at one
// common height, the magnification limits and what a zoom onto a box or
// about a point does. Everything is in document points (magnification 1).
namespace ReaderZoomLayout {

inline constexpr double kMinAspect = 0.1;
inline constexpr double kMinHeight = 40;
inline constexpr double kSpreadGap = 2;
inline constexpr double kUnknownAspect = 1.5;
inline constexpr double kMinMagnification = 1;
inline constexpr double kPagedMax = 8;
inline constexpr double kPanelMax = 32;
inline constexpr double kSharpAbove = 1.4;
inline constexpr int kSharpMaxWidth = 4096;

struct Spread {
    QSizeF document;      // at least the content size
    QList<QRectF> frames; // one per page, in page order
    double height = 0;    // the common page height
};

// Pages of these aspects (height / width) placed in a content area.
Spread place(QSizeF content, const QList<double>& aspects, ReaderFit fit, bool rtl);

// Where the reading starts: the top-left, or the top-right right to left.
QPointF startOrigin(QSizeF document, QSizeF visible, bool rtl);

// The visible area's origin that keeps it inside the document.
QPointF constrain(QPointF origin, QSizeF document, QSizeF visible);

// The origin of the visible area of `content / magnification` centred on a point.
QPointF centredOrigin(QPointF centre, QSizeF content, double magnification, QSizeF document);

struct FocusZoom {
    double magnification = 1;
    QPointF centre;
};
// Zooming onto a box of the page in `frame` (page-relative, read through the
// page's crop), never onto less than 8 x 8 points.
FocusZoom focus(const QRectF& frame, const Box& crop, const Box& box, QSizeF content,
                double maxMagnification);

// One step of an animated zoom: the magnification moves geometrically, the
// centre linearly, for eased progress p.
FocusZoom tweenStep(double from, double to, QPointF fromCentre, QPointF toCentre, double p);

// Control with the wheel: k per unit of delta (precise deltas 0.01, notches 0.1).
double wheelZoom(double magnification, double delta, bool precise, double maxMagnification);

// The pixel width a sharp render of a page asks for, or 0 when the
// magnification does not call for one.
int sharpWidth(double frameWidth, double scale, double magnification);
// Whether a picture made for `madeWidth` is too soft for that width.
bool wantsSharp(int madeWidth, int width);

} // namespace ReaderZoomLayout

// Whether a wheel or trackpad event scrolls the page or turns it. A
// trackpad gesture turns at most one page, once it has moved 40 points in
// the direction it started in; a mouse wheel turns at most one page per
// 0.35 s and only when nothing can scroll.
class ReaderWheelTurns {
public:
    static constexpr double kSwipeDistance = 40;
    static constexpr qint64 kWheelCooldownMs = 350;

    struct Event {
        double dx = 0;
        double dy = 0;
        bool precise = false;  // a trackpad's pixel deltas
        bool begins = false;   // the first event of a gesture
        bool momentum = false; // after the fingers lifted
        qint64 nowMs = 0;
    };
    struct Content {
        bool overflowsX = false;
        bool overflowsY = false;
        double magnification = 1;
        bool rtl = false;
    };
    enum class Action { scroll, ignore, turn };
    struct Result {
        Action action = Action::scroll;
        int direction = 0; // +1 next, -1 previous, with `turn`
        friend bool operator==(const Result&, const Result&) = default;
    };

    Result handle(const Event& event, const Content& content);

private:
    double m_accum = 0;
    bool m_fired = false;
    bool m_horizontal = true;
    int m_mode = 0; // 0 undecided, 1 scrolls, 2 turns pages
    qint64 m_cooldownUntil = std::numeric_limits<qint64>::min();
};

} // namespace ludora
