// The mouse over the page views, through the events a window system sends:
// what is a click, a drag or a double click, when a click is delivered, and
// what the wheel and a swipe do in the paged view.

#include "ReaderViewFixture.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderViewBridges.h"
#include "reader/views/ReaderZoomScrollView.h"

#include <QApplication>

namespace ludora::test {
namespace {

// Sends mouse and wheel events to the column view and the zoom view and checks what reaches the
// model. Views are built the way the stage's bridges build them: made for a model, sized, shown,
// then updated with a key. A test then points a Reported at one of the model's event bundles
// (column, paged or panel), which records clicks, double clicks, retries and activity. Time moves
// only when a test advances the fixture's clock, so a delay can be checked to the millisecond.
// Watch first, send events next, then advance the clock: a click may still be waiting when the
// sending is over.
class ReaderMouse : public ReaderViewFixture {
protected:
    // Five pages of unknown shape in a 1000 x 800 column: 1000 wide, 1500 high.
    ReaderColumnView* column(ReaderModel& model, QSize size = {1000, 800}) {
        ReaderColumnView* view = keep(ReaderColumnRep::make(model, nullptr));
        // The size is set before the update so that the layout has its final width. With the
        // estimated aspect of 1.5, a width of 1000 gives pages 1500 high, which the expected
        // numbers below are built on.
        view->resize(size);
        view->show();
        ReaderColumnRep{QStringLiteral("key")}.update(model, *view);
        return view;
    }

    // The first page (aspect 1.5) alone in a 1000 x 700 view: 466 x 700 at x 267.
    ReaderZoomScrollView* zoom(ReaderModel& model, ReaderZoomRole role = ReaderZoomRole::paged) {
        // The role goes to make and again into the rep, and both must agree. The paged and the
        // panel role report to different event bundles and treat a double click differently.
        ReaderZoomScrollView* view = keep(ReaderZoomRep::make(model, role, nullptr));
        view->resize(1000, 700);
        view->show();
        ReaderZoomRep rep;
        rep.role = role;
        rep.pages = {model.pages().first()};
        rep.key = QStringLiteral("one");
        rep.update(model, *view);
        return view;
    }
};

struct ColumnMove {
    double distance;
};

// The distances lie on both sides of the 3 points at which the zoom view starts to pan, to show
// that this limit means nothing to the column.
class ColumnPress : public ReaderMouse, public ::testing::WithParamInterface<ColumnMove> {};

// The column never pans: however far the pointer went, the release clicks.
TEST_P(ColumnPress, IsAClick230MsLater) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model);
    Reported seen;
    seen.watch(model.columnEvents());
    drag(view->viewport(), QPointF(250, 200), QPointF(250 + GetParam().distance, 200));
    // Press, moves and release together count as one activity, and it is reported before the clock
    // has moved, unlike the click.
    EXPECT_EQ(seen.activity, 1);
    clock.advance(229);
    EXPECT_TRUE(seen.clicks.isEmpty());
    clock.advance(1);
    // ASSERT rather than EXPECT, since first() must not be called on an empty list.
    ASSERT_EQ(seen.clicks.size(), 1);
    const Reported::Click c = seen.clicks.first();
    EXPECT_EQ(c.page, 0);
    // The zone is a fraction of the view, 200 / 800, while the point below is a fraction of the
    // page, 200 / 1500. Only y is checked, because the drag is horizontal and leaves y alike at
    // press and release.
    EXPECT_DOUBLE_EQ(c.zone.y(), 0.25);
    ASSERT_TRUE(c.point);
    EXPECT_NEAR(c.point->y(), 200.0 / 1500, 1e-9);
    EXPECT_EQ(view->visibleTop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, ColumnPress,
                         ::testing::Values(ColumnMove{0}, ColumnMove{2.9}, ColumnMove{3}, ColumnMove{40}));

struct DragCase {
    const char* name;
    double magnification;
    double distance;
    bool clicks;
    // The distance on screen divided by the magnification: 40 points at 4x move the area by 10. It
    // is positive because the pointer goes left, which moves the visible area right.
    double panned; // how far the visible area moved, in document points
};

class ZoomDrag : public ReaderMouse, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ZoomDrag, PansFrom3PointsOnAndNeverClicksThen) {
    const DragCase c = GetParam();
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model);
    // The point given is the centre of the visible area. At 4x that area is 250 x 175, so its
    // origin is (375, 262.5), with room for the longest pan of 10 points.
    view->setZoom(c.magnification, QPointF(500, 350));
    const QPointF before = view->origin();
    Reported seen;
    seen.watch(model.pagedEvents());
    drag(view->viewport(), QPointF(500, 350), QPointF(500 - c.distance, 350), 8);
    // Longer than the 230 ms a click waits, so a count of 0 means that no click is coming, not
    // that it is late.
    clock.advance(300);
    EXPECT_EQ(seen.clicks.size(), c.clicks ? 1 : 0);
    EXPECT_NEAR(view->origin().x() - before.x(), c.panned, 1e-9);
    EXPECT_EQ(view->origin().y(), before.y());
    EXPECT_FALSE(view->documentView().dragging());
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomDrag,
                         ::testing::Values(DragCase{"fitsAt1x", 1, 40, true, 0}, // nothing overflows: a click
                                           DragCase{"under3Points", 4, 2.9, true, 0}, //
                                           DragCase{"at3Points", 4, 3, false, 0.75},  // one to one on screen
                                           DragCase{"at4x40Points", 4, 40, false, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderMouse, ADoubleClickZoomsInAtThePointerAndBackOut) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model);
    Reported seen;
    seen.watch(model.pagedEvents());
    // At 1x with the origin at 0, view and document points are the same. At 2x the visible area is
    // 500 x 350, so centring it on (400, 200) puts its origin at (150, 25), inside the document.
    doubleClick(view->viewport(), QPointF(400, 200));
    EXPECT_EQ(seen.doubleClicks, QList<int>{0});
    EXPECT_TRUE(view->animating());
    // Long enough for both the zoom animation and the wait of a single click to have ended.
    clock.advance(400);
    EXPECT_DOUBLE_EQ(view->magnification(), 2);
    // The point clicked is in the middle, as far as the page allows.
    EXPECT_EQ(view->visibleCentre(), QPointF(400, 200));
    EXPECT_TRUE(seen.clicks.isEmpty()); // the first click of the pair never arrives

    // Now at 2x from origin (150, 25), this is document point (200, 75), left of the page that
    // starts at 267. Going back out therefore does not depend on hitting a page.
    doubleClick(view->viewport(), QPointF(100, 100));
    clock.advance(400);
    EXPECT_DOUBLE_EQ(view->magnification(), 1);
    EXPECT_EQ(view->origin(), QPointF(0, 0));
    EXPECT_TRUE(seen.clicks.isEmpty());
}

TEST_F(ReaderMouse, ADoubleClickTheModelTakesDoesNotZoom) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model);
    Reported seen;
    seen.watch(model.pagedEvents());
    // The handler now answers that it took the double click. It is still told of it, but the view
    // must leave its zoom alone.
    seen.doubleClickHandled = true;
    doubleClick(view->viewport(), QPointF(400, 200));
    clock.advance(400);
    EXPECT_EQ(seen.doubleClicks, QList<int>{0});
    EXPECT_DOUBLE_EQ(view->magnification(), 1);
}

TEST_F(ReaderMouse, ADoubleClickBesideThePagesZoomsWithoutAsking) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model);
    Reported seen;
    seen.watch(model.pagedEvents());
    // x 100 is left of the page, which starts at 267. There is no page to report, so the model
    // gets no say and the zoom goes ahead.
    doubleClick(view->viewport(), QPointF(100, 350));
    clock.advance(400);
    EXPECT_TRUE(seen.doubleClicks.isEmpty());
    EXPECT_DOUBLE_EQ(view->magnification(), 2);
}

TEST_F(ReaderMouse, UnderTheColumnADoubleClickDoesNothingMore) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model);
    Reported seen;
    seen.watch(model.columnEvents());
    // The column reports the page and has no zoom to fall back on. As in the paged view, the
    // pair's first click must be dropped, not delivered after its wait.
    doubleClick(view->viewport(), QPointF(400, 200));
    clock.advance(400);
    EXPECT_EQ(seen.doubleClicks, QList<int>{0});
    EXPECT_TRUE(seen.clicks.isEmpty());
}

TEST_F(ReaderMouse, ThePanelViewClicksAtOnceAndNeverZooms) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model, ReaderZoomRole::panel);
    Reported seen;
    seen.watch(model.panelEvents());
    doubleClick(view->viewport(), QPointF(400, 200));
    // The panel view reports no double clicks, so a click has nothing to wait for and both presses
    // of the pair count as clicks of their own. Checking again after 400 ms shows that no third
    // one was queued.
    EXPECT_EQ(seen.clicks.size(), 2); // no wait at all
    clock.advance(400);
    EXPECT_EQ(seen.clicks.size(), 2);
    EXPECT_TRUE(seen.doubleClicks.isEmpty());
    EXPECT_DOUBLE_EQ(view->magnification(), 1);
}

TEST_F(ReaderMouse, AFailedPageRetriesInsteadOfClicking) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model);
    Reported seen;
    seen.watch(model.columnEvents());
    model.pages().first()->setFailed(true);
    click(view->viewport(), QPointF(500, 300));
    // Well past the 230 ms wait, so a click sent along with the retry would have shown up.
    clock.advance(500);
    EXPECT_EQ(seen.retries, QList<int>{0});
    EXPECT_TRUE(seen.clicks.isEmpty());
}

TEST_F(ReaderMouse, ABadgeTakesAClick4PointsAroundIt) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model);
    Reported seen;
    seen.watch(model.columnEvents());
    // A badge of "12" over the page's top half: 42 x 22 at its top right, 6 in.
    ReaderPage& page = *model.pages().first();
    // The last value of the item, 3, comes back with the page's index when the badge is clicked,
    // hence the pair {0, 3} below.
    page.setOverlays(
        {ReaderOverlayItem{ReaderOverlayKind::badge, Box{0, 0, 1, 0.5}, QStringLiteral("12"), 3}});
    page.setFailed(true); // the badge wins over the retry
    // The badge spans x 952 to 994 and y 6 to 28. This click at x 949 is 3 points left of it, at
    // half its height, and so within the margin of 4. It is reported without any wait.
    click(view->viewport(), QPointF(1000 - 6 - 42 - 3, 6 + 11));
    EXPECT_EQ(seen.badges, (QList<QPair<int, int>>{{0, 3}}));
    click(view->viewport(), QPointF(1000 - 6 - 42 - 5, 6 + 11)); // 5 points outside: the page's own
    clock.advance(500);
    EXPECT_EQ(seen.badges.size(), 1);
    EXPECT_EQ(seen.retries, QList<int>{0});
    EXPECT_TRUE(seen.clicks.isEmpty());
}

TEST_F(ReaderMouse, AClickBesideEveryPageHasNoPage) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model, {1400, 800}); // the column is 1100 wide at x 150
    Reported seen;
    seen.watch(model.columnEvents());
    // Still a click, but with page -1 and no point on a page. The zone is measured against the
    // whole view and not the column, so it is there all the same.
    click(view->viewport(), QPointF(50, 100));
    clock.advance(230);
    ASSERT_EQ(seen.clicks.size(), 1);
    EXPECT_EQ(seen.clicks.first().page, -1);
    EXPECT_FALSE(seen.clicks.first().point);
    EXPECT_DOUBLE_EQ(seen.clicks.first().zone.x(), 50.0 / 1400);
}

TEST_F(ReaderMouse, TheNextClickReplacesOneThatWaits) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model);
    Reported seen;
    seen.watch(model.columnEvents());
    // Due at 230 ms. The second click comes at 100 ms and is due at 330, so nothing may have
    // arrived at 300. The two are far apart so that the zone tells which one was delivered: 900 /
    // 1000 is the second.
    click(view->viewport(), QPointF(100, 100));
    clock.advance(100);
    click(view->viewport(), QPointF(900, 700));
    clock.advance(200);
    EXPECT_TRUE(seen.clicks.isEmpty());
    clock.advance(30);
    ASSERT_EQ(seen.clicks.size(), 1);
    EXPECT_DOUBLE_EQ(seen.clicks.first().zone.x(), 0.9);
}

TEST_F(ReaderMouse, AClickWaitingWhenTheModelGoesDeliversNothing) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model);
    Reported seen;
    seen.watch(model.columnEvents());
    click(view->viewport(), QPointF(100, 100));
    // The view outlives its model here, and the waiting click must find that out when its time
    // comes. The reference above must not be used from this line on.
    models.clear(); // the reader closed meanwhile
    clock.advance(500);
    EXPECT_TRUE(seen.clicks.isEmpty());
    EXPECT_FALSE(view->events());
}

TEST_F(ReaderMouse, ARightClickAsksForThePagesMenuOnlyOnAPage) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model, {1400, 800});
    Reported seen;
    seen.watch(model.columnEvents());
    // x 50 is beside the column, which starts at 150, and does not even count as activity. x 700
    // is on the first page.
    rightClick(view->viewport(), QPoint(50, 100));
    EXPECT_EQ(seen.activity, 0);
    EXPECT_TRUE(seen.menus.isEmpty());
    rightClick(view->viewport(), QPoint(700, 100));
    EXPECT_EQ(seen.activity, 1);
    EXPECT_EQ(seen.menus, QList<int>{0});
}

// Only the left button clicks and drags, in both views; the others do
// nothing over the pages.
TEST_F(ReaderMouse, OtherButtonsNeitherClickNorPan) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* zoomed = zoom(model);
    // At 4x there is something to pan, so an unchanged origin says that the button was ignored and
    // not merely that the page fitted.
    zoomed->setZoom(4, QPointF(500, 350));
    const QPointF before = zoomed->origin();
    ReaderModel& columnModel = modelWithPages(5);
    ReaderColumnView* col = column(columnModel);
    for (QWidget* viewport : {zoomed->viewport(), col->viewport()}) {
        Reported seen;
        seen.watch(viewport == zoomed->viewport() ? model.pagedEvents() : columnModel.columnEvents());
        for (Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton, Qt::BackButton}) {
            send(viewport, QEvent::MouseButtonPress, QPointF(500, 350), button, button);
            // As in Qt's own events, a move names no button of its own and carries the held one in
            // the second argument, and a release no longer lists the button let go. The 40 points
            // are far beyond the 3 that start a pan with the left button.
            send(viewport, QEvent::MouseMove, QPointF(460, 350), Qt::NoButton, button);
            send(viewport, QEvent::MouseButtonRelease, QPointF(460, 350), button, Qt::NoButton);
            send(viewport, QEvent::MouseButtonDblClick, QPointF(460, 350), button, button);
        }
        clock.advance(500);
        EXPECT_EQ(seen.activity, 0);
        EXPECT_TRUE(seen.clicks.isEmpty());
        EXPECT_TRUE(seen.doubleClicks.isEmpty());
    }
    EXPECT_EQ(zoomed->origin(), before);
    EXPECT_DOUBLE_EQ(zoomed->magnification(), 4);
    EXPECT_EQ(col->visibleTop(), 0);
}

// Any wheel over the pages is activity, once per event, whatever it does.
TEST_F(ReaderMouse, EveryWheelIsActivityInBothViews) {
    ReaderModel& paged = modelWithPages(3, true);
    ReaderZoomScrollView* zoomed = zoom(paged);
    ReaderModel& scrolled = modelWithPages(5);
    ReaderColumnView* col = column(scrolled);
    struct Case {
        const char* name;
        QPoint angle;
        QPoint pixels;
        Qt::KeyboardModifiers modifiers;
    };
    // Qt counts 120 for one notch of a wheel, and touchpads add a pixel distance. An event that
    // moves nothing at all is activity too.
    const QList<Case> cases{{"a notch", {0, -120}, {}, Qt::NoModifier},
                            {"pixels", {0, -30}, {0, -30}, Qt::NoModifier},
                            {"nothing to move", {0, 0}, {}, Qt::NoModifier},
                            {"with Control", {0, 120}, {}, Qt::ControlModifier}};
    // The views are made once, so each case starts from whatever the one before it turned,
    // scrolled or zoomed. The count must be 1 from any such state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pair holds the address of the bundle, because Reported has to hook into the model's
        // own events and not into a copy.
        for (auto [viewport, bundle] : {std::pair{zoomed->viewport(), &paged.pagedEvents()},
                                        std::pair{col->viewport(), &scrolled.columnEvents()}}) {
            Reported seen;
            seen.watch(*bundle);
            wheel(viewport, QPointF(500, 350), c.angle, c.pixels, c.modifiers);
            EXPECT_EQ(seen.activity, 1) << (viewport == col->viewport() ? "column" : "paged");
        }
    }
}

TEST(ReaderDocumentZone, IsTheMiddleWithoutAVisibleArea) {
    // With either side of the area at 0, both fractions become 0.5, even the one that could be
    // computed. Otherwise each is clamped to 0 ... 1: -10 / 100 gives 0 and 250 / 200 gives 1.
    EXPECT_EQ(ReaderDocumentView::zone({10, 10}, {0, 0}), QPointF(0.5, 0.5));
    EXPECT_EQ(ReaderDocumentView::zone({10, 10}, {100, 0}), QPointF(0.5, 0.5));
    EXPECT_EQ(ReaderDocumentView::zone({-10, 250}, {100, 200}), QPointF(0, 1));
}

// Wheel -------------------------------------------------------------------

TEST_F(ReaderMouse, ControlWheelZoomsAboutThePointerAndSettlesLater) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model);
    Reported seen;
    seen.watch(model.pagedEvents());
    seen.watchTurns(model.pagedEvents());
    // Taken before the zoom, since this document point has to stay under the pointer. At 1.1x that
    // needs an origin of about (27.3, 18.2), that is 300 - 300 / 1.1 and 200 - 200 / 1.1.
    const QPointF under = view->toDocument(QPointF(300, 200));
    wheel(view->viewport(), QPointF(300, 200), QPoint(0, 120), {}, Qt::ControlModifier);
    EXPECT_NEAR(view->magnification(), 1.1, 1e-9);
    EXPECT_NEAR(view->toDocument(QPointF(300, 200)).x(), under.x(), 1e-9);
    EXPECT_NEAR(view->toDocument(QPointF(300, 200)).y(), under.y(), 1e-9);
    // The page fits at 1x, where a plain notch would turn it. With Control held it must only zoom.
    EXPECT_TRUE(seen.turns.isEmpty());
    EXPECT_EQ(seen.activity, 1);
    // Drawn fast until the wheel has rested 200 ms.
    EXPECT_FALSE(view->smooth());
    clock.advance(199);
    EXPECT_FALSE(view->smooth());
    clock.advance(1);
    EXPECT_TRUE(view->smooth());
}

TEST_F(ReaderMouse, WheelNotchesTurnOncePer350MsWhenNothingScrolls) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model);
    Reported seen;
    seen.watchTurns(model.pagedEvents());
    wheel(view->viewport(), QPointF(500, 350), QPoint(0, -120));
    clock.advance(100);
    wheel(view->viewport(), QPointF(500, 350), QPoint(0, -120));
    EXPECT_EQ(seen.turns, QList<int>{1});
    // Now 400 ms after the turn but only 300 after the notch that was ignored. The turn back shows
    // that the 350 ms run from the last turn, and that ignored notches do not extend them.
    clock.advance(300);
    wheel(view->viewport(), QPointF(500, 350), QPoint(0, 120));
    EXPECT_EQ(seen.turns, (QList<int>{1, -1}));

    // Zoomed in, the wheel scrolls the page instead.
    view->setZoom(4, QPointF(500, 350));
    const QPointF before = view->origin();
    // Clears the 350 ms limit, so that the missing turn below is due to the scrolling and not to
    // the wait.
    clock.advance(1000);
    wheel(view->viewport(), QPointF(500, 350), QPoint(0, -120));
    EXPECT_EQ(seen.turns.size(), 2);
    EXPECT_GT(view->origin().y(), before.y());
}

TEST_F(ReaderMouse, ASwipeTurnsOnePageAndItsMomentumScrollsNothing) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model);
    Reported seen;
    seen.watchTurns(model.pagedEvents());
    // One gesture in four events, of 20, 21, 50 and 50 pixels to the left. However far it goes on,
    // it may turn only one page, and the last event, sent as momentum, must neither turn nor
    // scroll.
    wheel(view->viewport(), QPointF(500, 350), QPoint(-160, 0), QPoint(-20, 0), Qt::NoModifier,
          Qt::ScrollBegin);
    wheel(view->viewport(), QPointF(500, 350), QPoint(-168, 0), QPoint(-21, 0), Qt::NoModifier,
          Qt::ScrollUpdate);
    wheel(view->viewport(), QPointF(500, 350), QPoint(-400, 0), QPoint(-50, 0), Qt::NoModifier,
          Qt::ScrollUpdate);
    wheel(view->viewport(), QPointF(500, 350), QPoint(-400, 0), QPoint(-50, 0), Qt::NoModifier,
          Qt::ScrollMomentum);
    EXPECT_EQ(seen.turns, QList<int>{1});
    EXPECT_EQ(view->origin(), QPointF(0, 0));
}

TEST_F(ReaderMouse, TheWheelEndsTheColumnsAnimatedScrollWhereItIs) {
    ReaderModel& model = modelWithPages(5);
    ReaderColumnView* view = column(model);
    // Within reach, as five pages of 1500 in a view of 800 can scroll to 6700. Halfway through,
    // the wheel takes over.
    view->scrollToOffset(3000, true);
    clock.advance(120);
    ASSERT_TRUE(view->animating());
    const double mid = view->visibleTop();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 3000);
    wheel(view->viewport(), QPointF(500, 400), QPoint(0, 0), QPoint(0, -30));
    EXPECT_FALSE(view->animating());
    // Time enough for the animation to have reached 3000 if it were still running. The column must
    // stay 30 points below where the wheel caught it.
    clock.advance(400);
    EXPECT_DOUBLE_EQ(view->visibleTop(), mid + 30);
}

} // namespace
} // namespace ludora::test
