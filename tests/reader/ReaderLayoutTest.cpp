// The geometry the page views paint: the column's heights, tops, rows and
// the anchor kept across relayouts; the paged spread, its zoom limits and
// focus; wheel and swipe turns.

#include "reader/model/ReaderColumnLayout.h"
#include "reader/model/ReaderZoomLayout.h"

#include <gtest/gtest.h>

namespace ludora {
namespace {

namespace Z = ReaderZoomLayout;

// Column ------------------------------------------------------------------

struct HeightCase {
    double width;
    double aspect;
    int height;
};

class ColumnHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(ColumnHeight, FromWidthAndAspect) {
    const HeightCase c = GetParam();
    EXPECT_EQ(ReaderColumnLayout::heightFor(c.width, c.aspect), c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnHeight,
                         ::testing::Values(HeightCase{800, 1.5, 1200}, // the common page
                                           HeightCase{800, 0.01,
                                                      80}, // the 0.05 floor gives 40, the minimum 80
                                           HeightCase{800, 0.12, 96},     // above the minimum
                                           HeightCase{801, 0.5, 401},     // 400.5 rounds away from zero
                                           HeightCase{800, 20, 16000},    // a strip page of aspect 20
                                           HeightCase{800, -1, 80},       // nonsense still gets a page
                                           HeightCase{1100, 7.5, 8250})); // the demo strip

TEST(ColumnLayout, TopsAreRunningSums) {
    ReaderColumnLayout layout;
    layout.layout(800, {1.5, 0.01, 2.0});
    EXPECT_EQ(layout.heights(), (QList<int>{1200, 80, 1600}));
    EXPECT_EQ(layout.tops(), (QList<double>{0, 1200, 1280}));
    EXPECT_EQ(layout.total(), 2880);
    EXPECT_EQ(layout.width(), 800);
}

struct RowCase {
    double y;
    int row;
};

class ColumnRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ColumnRow, IsTheLastPageStartingAtOrAbove) {
    ReaderColumnLayout layout;
    layout.layout(800, {1.5, 0.01, 2.0}); // tops 0, 1200, 1280
    EXPECT_EQ(layout.rowAt(GetParam().y), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnRow,
                         ::testing::Values(RowCase{-50, 0}, RowCase{0, 0}, RowCase{1199.9, 0},
                                           RowCase{1200, 1}, RowCase{1280, 2}, RowCase{99999, 2}));

TEST(ColumnLayout, RowsAndTopsAtTheEdges) {
    ReaderColumnLayout empty;
    EXPECT_EQ(empty.rowAt(100), 0);
    EXPECT_EQ(empty.topOf(0), 0);
    EXPECT_FALSE(empty.anchorAt(0));
    EXPECT_EQ(empty.wanted(0, 800), ReaderColumnLayout::Range{});

    ReaderColumnLayout one;
    one.layout(800, {1.5});
    EXPECT_EQ(one.rowAt(5000), 0); // fewer than two pages: always the first

    ReaderColumnLayout three;
    three.layout(800, {1.5, 1.5, 1.5});
    EXPECT_EQ(three.topOf(1), 1200);
    EXPECT_EQ(three.topOf(3), 3600); // past the table: the end of the column
    EXPECT_EQ(three.topOf(-1), 3600);
    EXPECT_EQ(three.heightOf(7), 0);
}

TEST(ColumnLayout, TopStaysInsideTheColumn) {
    ReaderColumnLayout layout;
    layout.layout(800, {1.5, 1.5}); // 2400 high
    EXPECT_EQ(layout.clampTop(-10, 700), 0);
    EXPECT_EQ(layout.clampTop(5000, 700), 1700); // the last screen
    EXPECT_EQ(layout.clampTop(900, 700), 900);

    ReaderColumnLayout shortColumn;
    shortColumn.layout(800, {0.5}); // 400 high in a 700 high view
    EXPECT_EQ(shortColumn.clampTop(300, 700), 0);
}

TEST(ColumnLayout, WantedPagesReachHalfAScreenUpAndOneAndAHalfDown) {
    ReaderColumnLayout layout;
    layout.layout(1000, QList<double>(20, 0.5)); // pages 500 high
    // Top 2000 in a 1000-high view: 1500 ... 3500.
    EXPECT_EQ(layout.wanted(2000, 1000), (ReaderColumnLayout::Range{3, 7}));
    EXPECT_EQ(layout.wanted(0, 1000), (ReaderColumnLayout::Range{0, 3}));
    EXPECT_EQ(layout.wanted(9500, 1000), (ReaderColumnLayout::Range{18, 19}));
}

TEST(ColumnAnchor, AWidthChangeKeepsThePageAndItsFraction) {
    ReaderColumnLayout layout;
    layout.layout(800, {1.5, 1.5, 1.5, 1.5});
    const double top = 1200 + 300; // a quarter into page 1
    const double moved = layout.relayout(1000, {1.5, 1.5, 1.5, 1.5}, top);
    EXPECT_EQ(layout.rowAt(moved), 1);
    EXPECT_DOUBLE_EQ(moved, 1500 + 0.25 * 1500);
}

TEST(ColumnAnchor, APageAboveGettingItsSizeMovesNothingOnScreen) {
    ReaderColumnLayout layout;
    // Page 0 took the estimate; the reader is 40% into page 2.
    layout.layout(800, {1.5, 1.5, 1.5, 1.5});
    const double top = 2400 + 480;
    const double onScreenBefore = top - layout.topOf(2);
    const double moved = layout.relayout(800, {3.0, 1.5, 1.5, 1.5}, top);
    EXPECT_DOUBLE_EQ(moved, top + 1200); // the column grew by 1200 above
    EXPECT_DOUBLE_EQ(moved - layout.topOf(2), onScreenBefore);
}

TEST(ColumnAnchor, APageBelowChangesNothing) {
    ReaderColumnLayout layout;
    layout.layout(800, {1.5, 1.5, 1.5});
    EXPECT_DOUBLE_EQ(layout.relayout(800, {1.5, 1.5, 4.0}, 600), 600);
}

TEST(ColumnAnchor, APageThatIsGoneKeepsTheOffset) {
    ReaderColumnLayout layout;
    layout.layout(800, {1.5, 1.5, 1.5});
    EXPECT_DOUBLE_EQ(layout.relayout(800, {1.5}, 3000), 3000);
}

// Spread ------------------------------------------------------------------

struct SpreadCase {
    const char* name;
    QSizeF content;
    QList<double> aspects;
    ReaderFit fit;
    bool rtl;
    QSizeF document;
    QList<QRectF> frames;
};

class Spread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(Spread, PlacesThePages) {
    const SpreadCase c = GetParam();
    const Z::Spread s = Z::place(c.content, c.aspects, c.fit, c.rtl);
    EXPECT_EQ(s.document, c.document);
    EXPECT_EQ(s.frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Spread,
    ::testing::Values(
        // S = 4/3, (1000 - 2) / S = 748.5, h = min(748.5, 700) = 700, w = 935.33.
        SpreadCase{"twoPagesFitPage",
                   {1000, 700},
                   {1.5, 1.5},
                   ReaderFit::page,
                   false,
                   {1000, 700},
                   {QRectF(32, 0, 466, 700), QRectF(500, 0, 466, 700)}},
        // Taller than the window: it scrolls.
        SpreadCase{"twoPagesFitWidth",
                   {1000, 700},
                   {1.5, 1.5},
                   ReaderFit::width,
                   false,
                   {1000, 748},
                   {QRectF(0, 0, 498, 748), QRectF(500, 0, 498, 748)}},
        SpreadCase{"twoPagesFitHeight",
                   {1000, 700},
                   {1.5, 1.5},
                   ReaderFit::height,
                   false,
                   {1000, 700},
                   {QRectF(32, 0, 466, 700), QRectF(500, 0, 466, 700)}},
        // Right to left: the first page on the right.
        SpreadCase{"twoPagesRightToLeft",
                   {1000, 700},
                   {1.5, 1.5},
                   ReaderFit::page,
                   true,
                   {1000, 700},
                   {QRectF(500, 0, 466, 700), QRectF(32, 0, 466, 700)}},
        SpreadCase{"onePageCentred",
                   {1000, 700},
                   {1.5},
                   ReaderFit::page,
                   false,
                   {1000, 700},
                   {QRectF(266, 0, 466, 700)}},
        // Fit height on a narrow window: wider than the view.
        SpreadCase{"fitHeightNarrow",
                   {300, 700},
                   {1.5},
                   ReaderFit::height,
                   false,
                   {467, 700},
                   {QRectF(0, 0, 466, 700)}},
        // A page height never goes below 40, an aspect below 0.1 counts as 0.1.
        SpreadCase{"tinyWindow", {30, 20}, {1.5}, ReaderFit::page, false, {30, 40}, {QRectF(1, 0, 26, 40)}},
        SpreadCase{"flatPage",
                   {1000, 700},
                   {0.01},
                   ReaderFit::page,
                   false,
                   {1000, 700},
                   {QRectF(0, 300, 1000, 100)}},
        SpreadCase{"noPages", {1000, 700}, {}, ReaderFit::page, false, {1000, 700}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomLayout, TheReadingStartIsTopLeftOrTopRight) {
    EXPECT_EQ(Z::startOrigin({1200, 900}, {1000, 700}, false), QPointF(0, 0));
    EXPECT_EQ(Z::startOrigin({1200, 900}, {1000, 700}, true), QPointF(200, 0));
    EXPECT_EQ(Z::startOrigin({800, 900}, {1000, 700}, true), QPointF(0, 0));
}

TEST(ZoomLayout, CentringStaysInsideTheDocument) {
    // 2x in a 1000 x 700 view of a 1000 x 700 document: 500 x 350 visible.
    EXPECT_EQ(Z::centredOrigin({500, 350}, {1000, 700}, 2, {1000, 700}), QPointF(250, 175));
    EXPECT_EQ(Z::centredOrigin({0, 0}, {1000, 700}, 2, {1000, 700}), QPointF(0, 0));
    EXPECT_EQ(Z::centredOrigin({1000, 700}, {1000, 700}, 2, {1000, 700}), QPointF(500, 350));
    EXPECT_EQ(Z::centredOrigin({900, 10}, {1000, 700}, 1, {1000, 700}), QPointF(0, 0));
}

struct FocusCase {
    const char* name;
    Box crop;
    Box box;
    double max;
    double magnification;
    QPointF centre;
};

class Focus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(Focus, ZoomsOntoTheBox) {
    const FocusCase c = GetParam();
    // One 466 x 700 page at x 267 in a 1000 x 700 view.
    const Z::FocusZoom z = Z::focus(QRectF(267, 0, 466, 700), c.crop, c.box, {1000, 700}, c.max);
    EXPECT_NEAR(z.magnification, c.magnification, 1e-9);
    EXPECT_NEAR(z.centre.x(), c.centre.x(), 1e-9);
    EXPECT_NEAR(z.centre.y(), c.centre.y(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Focus,
    ::testing::Values(
        // The top half: 466 x 350, 0.96 x min(1000 / 466, 2) = 1.92.
        FocusCase{"topHalf", Box::wholePage(), Box{0, 0, 1, 0.5}, 8, 1.92, {267 + 233, 175}},
        // Read through the crop: the crop's own box is the whole canvas, and
        // the zoom is never below 1x.
        FocusCase{"throughTheCrop", Box{0.1, 0.1, 0.9, 0.9}, Box{0.1, 0.1, 0.9, 0.9}, 8, 1, {267 + 233, 350}},
        // 23.3 x 35 points: 0.96 x min(1000 / 23.3, 700 / 35) = 19.2.
        FocusCase{
            "panelBox", Box::wholePage(), Box{0.5, 0.5, 0.55, 0.55}, 32, 19.2, {500 + 11.65, 350 + 17.5}},
        // Smaller than 8 x 8 points zooms as for 8 x 8, up to the limit.
        FocusCase{
            "tinyPaged", Box::wholePage(), Box{0.5, 0.5, 0.5001, 0.5001}, 8, 8, {267 + 233 + 4, 350 + 4}},
        FocusCase{
            "tinyPanel", Box::wholePage(), Box{0.5, 0.5, 0.5001, 0.5001}, 32, 32, {267 + 233 + 4, 350 + 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomLayout, AnAnimatedZoomMovesGeometrically) {
    const Z::FocusZoom half = Z::tweenStep(1, 4, {0, 0}, {100, 50}, 0.5);
    EXPECT_DOUBLE_EQ(half.magnification, 2);
    EXPECT_EQ(half.centre, QPointF(50, 25));
    EXPECT_DOUBLE_EQ(Z::tweenStep(1, 4, {}, {}, 1).magnification, 4);
    EXPECT_DOUBLE_EQ(Z::tweenStep(0, 4, {}, {}, 0).magnification, 0.01);
}

TEST(ZoomLayout, ControlWheelSteps) {
    EXPECT_DOUBLE_EQ(Z::wheelZoom(2, 1, false, 8), 2.2);  // a notch: 10%
    EXPECT_DOUBLE_EQ(Z::wheelZoom(2, 10, true, 8), 2.2);  // ten touchpad points: 10%
    EXPECT_DOUBLE_EQ(Z::wheelZoom(1, -3, false, 8), 1);   // never below 1
    EXPECT_DOUBLE_EQ(Z::wheelZoom(7.9, 5, false, 8), 8);  // nor past the limit
    EXPECT_DOUBLE_EQ(Z::wheelZoom(30, 5, false, 32), 32); // the panel view's limit
}

struct SharpCase {
    double frameWidth;
    double scale;
    double magnification;
    int width;
};

class Sharp : public ::testing::TestWithParam<SharpCase> {};

TEST_P(Sharp, Width) {
    const SharpCase c = GetParam();
    EXPECT_EQ(Z::sharpWidth(c.frameWidth, c.scale, c.magnification), c.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sharp,
                         ::testing::Values(SharpCase{466, 2, 1.3, 0},    // 1.4x and below: none
                                           SharpCase{466, 2, 1.4, 0},    //
                                           SharpCase{466, 2, 2, 1864},   // 2 x scale x width
                                           SharpCase{466, 1, 8, 1398},   // at most 3 times the size shown
                                           SharpCase{900, 2, 4, 4096})); // and 4096 pixels

TEST(ZoomLayout, APictureWithin200PixelsIsSharpEnough) {
    EXPECT_FALSE(Z::wantsSharp(1700, 1864));
    EXPECT_FALSE(Z::wantsSharp(1664, 1864));
    EXPECT_TRUE(Z::wantsSharp(1663, 1864));
    EXPECT_FALSE(Z::wantsSharp(0, 0));
}

// Wheel and swipe ---------------------------------------------------------

using Action = ReaderWheelTurns::Action;
using Result = ReaderWheelTurns::Result;

ReaderWheelTurns::Event swipe(double dx, double dy, bool begins = false, bool momentum = false) {
    return {dx, dy, true, begins, momentum, 0};
}

ReaderWheelTurns::Event notch(double dx, double dy, qint64 nowMs) {
    return {dx, dy, false, false, false, nowMs};
}

TEST(WheelTurns, ASwipeOf41PointsTurnsOnePageOnce) {
    ReaderWheelTurns turns;
    const ReaderWheelTurns::Content fits;
    EXPECT_EQ(turns.handle(swipe(-20, 0, true), fits), (Result{Action::ignore, 0}));
    EXPECT_EQ(turns.handle(swipe(-21, 0), fits), (Result{Action::turn, 1}));
    // The rest of the same swipe turns nothing more, its momentum scrolls nothing.
    EXPECT_EQ(turns.handle(swipe(-80, 0), fits), (Result{Action::ignore, 0}));
    EXPECT_EQ(turns.handle(swipe(-30, 0, false, true), fits), (Result{Action::ignore, 0}));
    // A new gesture may turn again, the other way.
    turns.handle(swipe(30, 0, true), fits);
    EXPECT_EQ(turns.handle(swipe(11, 0), fits), (Result{Action::turn, -1}));
}

TEST(WheelTurns, ASwipeOfExactly40PointsTurnsNothing) {
    ReaderWheelTurns turns;
    turns.handle(swipe(-20, 0, true), {});
    EXPECT_EQ(turns.handle(swipe(-20, 0), {}), (Result{Action::ignore, 0}));
}

TEST(WheelTurns, HorizontalSwipesFollowTheReadingDirection) {
    ReaderWheelTurns::Content rtl;
    rtl.rtl = true;
    ReaderWheelTurns turns;
    turns.handle(swipe(-30, 0, true), rtl);
    EXPECT_EQ(turns.handle(swipe(-30, 0), rtl), (Result{Action::turn, -1}));
    // A vertical swipe has no direction to swap.
    turns.handle(swipe(0, -30, true), rtl);
    EXPECT_EQ(turns.handle(swipe(0, -30), rtl), (Result{Action::turn, 1}));
}

TEST(WheelTurns, SwipesScrollWhatOverflowsOrIsZoomed) {
    ReaderWheelTurns::Content zoomed;
    zoomed.magnification = 1.02;
    ReaderWheelTurns turns;
    EXPECT_EQ(turns.handle(swipe(-30, 0, true), zoomed), (Result{Action::scroll, 0}));
    EXPECT_EQ(turns.handle(swipe(-30, 0), zoomed), (Result{Action::scroll, 0}));
    EXPECT_EQ(turns.handle(swipe(-30, 0, false, true), zoomed),
              (Result{Action::scroll, 0})); // its momentum too

    ReaderWheelTurns::Content tall;
    tall.overflowsY = true;
    turns.handle(swipe(0, -5, true), tall);
    EXPECT_EQ(turns.handle(swipe(0, -50), tall), (Result{Action::scroll, 0}));
    // Decided once per gesture: overflowing only the other way, it turns.
    turns.handle(swipe(-30, 2, true), tall);
    EXPECT_EQ(turns.handle(swipe(-30, 2), tall), (Result{Action::turn, 1}));
}

TEST(WheelTurns, NotchesTurnAtMostOncePer350Ms) {
    ReaderWheelTurns turns;
    const ReaderWheelTurns::Content fits;
    EXPECT_EQ(turns.handle(notch(0, -1, 1000), fits), (Result{Action::turn, 1}));
    EXPECT_EQ(turns.handle(notch(0, -1, 1200), fits), (Result{Action::ignore, 0}));
    EXPECT_EQ(turns.handle(notch(0, 1, 1350), fits), (Result{Action::turn, -1}));
    EXPECT_EQ(turns.handle(notch(0, 0, 2000), fits), (Result{Action::ignore, 0}));
    // Sideways notches turn too, and know nothing of right to left.
    ReaderWheelTurns::Content rtl;
    rtl.rtl = true;
    EXPECT_EQ(turns.handle(notch(-1, 0, 3000), rtl), (Result{Action::turn, 1}));
}

TEST(WheelTurns, NotchesScrollWhatOverflowsOrIsZoomed) {
    ReaderWheelTurns turns;
    ReaderWheelTurns::Content tall;
    tall.overflowsY = true;
    EXPECT_EQ(turns.handle(notch(0, -1, 0), tall), (Result{Action::scroll, 0}));
    EXPECT_EQ(turns.handle(notch(-1, 0, 0), tall), (Result{Action::turn, 1})); // sideways: nothing to scroll
    ReaderWheelTurns::Content wide;
    wide.overflowsX = true;
    EXPECT_EQ(turns.handle(notch(-1, 0, 1000), wide), (Result{Action::scroll, 0}));
    ReaderWheelTurns::Content zoomed;
    zoomed.magnification = 1.5;
    EXPECT_EQ(turns.handle(notch(0, -1, 2000), zoomed), (Result{Action::scroll, 0}));
}

} // namespace
} // namespace ludora
