#pragma once

#include "reader/model/ReaderOverlay.h"
#include "reader/model/ReaderPanelState.h"
#include "service/PageText.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

// The rules of panel-by-panel reading that need nothing but the panel state
// and the text: where the view zooms, what the caption says, where
// a step or a click leads, the marks of fix mode and where a tag goes.
// Points and boxes are fractions of the page picture.
namespace ludora::ReaderPanelGeometry {

inline constexpr double kBubbleMargin = 0.025;
inline constexpr double kBubbleHitMargin = 0.03;
inline constexpr double kBackZone = 0.33;
inline constexpr double kBigSoundEffect = 0.06;

// The page's panel boxes as the service lists them (none when it lists none).
QList<Box> listedBoxes(const PageText* text, int page);
// The boxes the tour visits: the listed ones, or the whole page as one panel.
QList<Box> tourBoxes(const PageText* text, int page);

// The region the panel view zooms to; the whole page without a state.
Box zoomTarget(const ReaderPanelState* state, const PageText* text);
// Changes whenever the view must zoom anew: "page|panel|mode|picture index".
QString focusKey(const ReaderPanelState* state, int pictureIndex);
// The line under the panel view.
QString caption(const ReaderPanelState* state, bool hasPicture, int pageCount, const PageText* text);
// The outlines and order labels of fix mode; none in the other modes.
ReaderOverlayItems fixMarks(const ReaderPanelState& state, const PageText* text);
// How much the view shakes for the sound effects in the current panel: 0
// for none, 2 when one of them is taller than 0.06 of the page, else 1.
int shakeAmount(const ReaderPanelState& state, const PageText* text);

// Where a step of the tour leads.
struct Step {
    enum class Kind { none, within, page, leave };
    Kind kind = Kind::none;
    int page = 0;
    int panel = 0;
    friend bool operator==(const Step&, const Step&) = default;
};
Step step(const ReaderPanelState& state, const PageText* text, int pageCount, int delta);

// The picking of fix mode after a click on `point` (none: outside the page):
// the new order, or none when the click changes nothing.
std::optional<QList<int>> fixClick(const QList<Box>& boxes, const QList<int>& order,
                                   std::optional<QPointF> point);

// The bubble of a page that a double click at `point` opens: the first with
// a box that, grown by 0.03 on every side, holds the point.
std::optional<int> bubbleAt(const PageText& text, int page, QPointF point);

// Where a tag made at `point` goes and the line that says so.
struct TagRegion {
    Box box;
    QString note;
    friend bool operator==(const TagRegion&, const TagRegion&) = default;
};
TagRegion tagRegion(const PageText* text, int page, std::optional<QPointF> point);

bool contains(const Box& box, QPointF point);

} // namespace ludora::ReaderPanelGeometry
