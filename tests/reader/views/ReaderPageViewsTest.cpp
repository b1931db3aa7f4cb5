// The column and the zoom view as the model and the bridges drive them:
// the reading position across relayouts, what holds a canvas, the spread's
// relayouts, steps at the ends, sharp renders, and the bridges' rules for
// when a view is kept, laid out again or zoomed.

#include "ReaderViewFixture.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/ReaderViewBridges.h"
#include "reader/views/ReaderZoomScrollView.h"

#include <QAccessible>
#include <QScreen>
#include <QTest>

namespace ludora::test {
namespace {

class ReaderPageViews : public ReaderViewFixture {
protected:
    ReaderColumnView* column(ReaderModel& model, QSize size) {
        ReaderColumnView* view = keep(ReaderColumnRep::make(model, nullptr));
        view->resize(size);
        view->show();
        return view;
    }
    ReaderZoomScrollView* zoom(ReaderModel& model, QSize size, ReaderZoomRole role = ReaderZoomRole::paged) {
        ReaderZoomScrollView* view = keep(ReaderZoomRep::make(model, role, nullptr));
        view->resize(size);
        view->show();
        return view;
    }
    static ReaderZoomRep rep(ReaderModel& model, const QList<int>& pages, QString key,
                             ReaderFit fit = ReaderFit::page, bool rtl = false) {
        ReaderZoomRep r;
        for (int i : pages)
            r.pages.append(model.pages()[i]);
        r.key = std::move(key);
        r.fit = fit;
        r.rtl = rtl;
        return r;
    }
};

// Column ------------------------------------------------------------------

TEST_F(ReaderPageViews, APageAboveThatGetsItsSizeMovesNothingOnScreen) {
    ReaderModel& model = modelWithPages(6);
    ReaderColumnView* view = column(model, {800, 600}); // pages 800 wide, 1200 high at the estimate
    view->scrollToOffset(2400 + 480, false);            // 40% into page 2
    ASSERT_EQ(view->rowAt(view->visibleTop()), 2);
    // Page 0's picture arrives, twice as tall as estimated, as the model
    // installs it: then the column is laid out again.
    picture(*model.pages()[0], 3.0);
    view->relayout();
    EXPECT_EQ(view->columnLayout().heightOf(0), 2400);
    EXPECT_DOUBLE_EQ(view->visibleTop(), 3600 + 480);
    EXPECT_EQ(view->rowAt(view->visibleTop()), 2);
}

// The stage is on screen before the issue arrives, so its views are made
// while the model is still taking the issue in.
class OpenedAtAPage : public ReaderPageViews, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenedAtAPage, ShowsThatPageAndKeepsItAsPicturesArrive) {
    const bool paged = GetParam();
    ReaderModel& model = makeModel();
    model.setStageSize(800, 700);
    auto stage = std::make_unique<ReaderStage>(model, ReaderParts{}, [] {});
    stage->resize(800, 700);
    stage->show();
    stage->sync();
    issueWith(model, 6, paged, 901, 3);
    ASSERT_EQ(model.current(), 2);
    if (paged) {
        ReaderZoomScrollView* view = stage->zoom();
        ASSERT_TRUE(view);
        ASSERT_EQ(view->canvases().size(), 1u);
        EXPECT_EQ(view->canvases()[0]->page(), model.pages()[2].get());
        return;
    }
    ReaderColumnView* view = stage->column();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->visibleTop(), view->topOf(2));
    EXPECT_EQ(view->pagesOnScreen(), QList<int>{2});
    // The page opened at decodes first, then one above it, taller than
    // the estimate: the page being read stays where it is.
    picture(*model.pages()[2], 1.2);
    view->relayout();
    picture(*model.pages()[0], 3.0);
    view->relayout();
    EXPECT_EQ(view->visibleTop(), view->topOf(2));
    clock.advance(1000);
    view->scrollToOffset(view->visibleTop() + 1, false);
    EXPECT_EQ(model.current(), 2) << "the model reads the page on screen";
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenedAtAPage, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "paged" : "column"); });

TEST_F(ReaderPageViews, AJumpBeforeTheFirstLayoutLandsOnceLaidOut) {
    ReaderModel& model = modelWithPages(6);
    ReaderColumnView* view = column(model, {1, 600});
    ASSERT_FALSE(view->ready());
    picture(*model.pages()[0], 3.0); // decoded before any layout
    view->relayout();
    model.goToIndex(3, false);
    EXPECT_EQ(model.current(), 3);
    view->resize(800, 600);
    ASSERT_TRUE(view->ready());
    EXPECT_EQ(view->visibleTop(), view->topOf(3));
    EXPECT_EQ(view->topOf(3), 2400 + 2 * 1200);
    EXPECT_EQ(model.current(), 3);
}

TEST_F(ReaderPageViews, ANewWidthKeepsThePageAtTheTopAndItsFraction) {
    ReaderModel& model = modelWithPages(6);
    ReaderColumnView* view = column(model, {800, 600});
    view->scrollToOffset(1200 + 300, false); // a quarter into page 1
    const int before = view->relayouts();
    view->resize(800, 500); // a new height alone lays nothing out
    EXPECT_EQ(view->relayouts(), before);
    EXPECT_DOUBLE_EQ(view->visibleTop(), 1500);
    view->resize(1000, 500);
    EXPECT_EQ(view->relayouts(), before + 1);
    EXPECT_EQ(view->columnWidth(), 1000);
    EXPECT_DOUBLE_EQ(view->visibleTop(), 1500 + 0.25 * 1500);
}

TEST_F(ReaderPageViews, AViewOneUnitWideLaysNothingOut) {
    ReaderModel& model = modelWithPages(3);
    ReaderColumnView* view = column(model, {1, 600});
    EXPECT_FALSE(view->ready());
    EXPECT_EQ(view->relayouts(), 0);
    EXPECT_TRUE(view->livePages().isEmpty());
    view->resize(900, 600);
    EXPECT_TRUE(view->ready());
    EXPECT_EQ(view->columnWidth(), 900);
}

TEST_F(ReaderPageViews, TheColumnWidthFollowsItsSettings) {
    ReaderSettings::store(ReaderSettings::kColumn, 700);
    ReaderModel& narrow = modelWithPages(3);
    EXPECT_EQ(column(narrow, {1200, 600})->columnWidth(), 700);
    ReaderSettings::store(ReaderSettings::kColumnFill, true);
    ReaderModel& fill = modelWithPages(3, false, 902);
    EXPECT_EQ(column(fill, {1200, 600})->columnWidth(), 1200);
}

struct OffsetCase {
    const char* name;
    double to;
    double top;
};

class ColumnOffset : public ReaderPageViews, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(ColumnOffset, StaysInsideTheColumn) {
    ReaderModel& model = modelWithPages(3);
    ReaderColumnView* view = column(model, {800, 600}); // 3600 high
    view->scrollToOffset(GetParam().to, false);
    EXPECT_DOUBLE_EQ(view->visibleTop(), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnOffset,
                         ::testing::Values(OffsetCase{"negative", -40, 0},
                                           OffsetCase{"inside", 1234.5, 1234.5},
                                           OffsetCase{"pastTheEnd", 99999, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderPageViews, AColumnShorterThanTheViewNeverScrolls) {
    ReaderModel& model = modelWithPages(1);
    picture(*model.pages()[0], 0.25);
    ReaderColumnView* view = column(model, {800, 600}); // 200 high
    EXPECT_EQ(view->documentHeight(), 600);
    view->scrollToOffset(150, false);
    EXPECT_EQ(view->visibleTop(), 0);
}

TEST_F(ReaderPageViews, AnAnimatedScrollOfAPointOrLessHappensAtOnce) {
    ReaderModel& model = modelWithPages(3);
    ReaderColumnView* view = column(model, {800, 600});
    view->scrollToOffset(500, false);
    view->scrollToOffset(501, true);
    EXPECT_FALSE(view->animating());
    EXPECT_EQ(view->visibleTop(), 501);
    view->scrollToOffset(900, true);
    EXPECT_TRUE(view->animating());
    clock.advance(300);
    EXPECT_FALSE(view->animating());
    EXPECT_EQ(view->visibleTop(), 900);
}

TEST_F(ReaderPageViews, OnlyPagesNearTheTopHoldACanvasAndCanvasesAreReused) {
    ReaderModel& model = modelWithPages(40);
    for (const auto& page : model.pages())
        picture(*page, 0.3);
    ReaderColumnView* view = column(model, {1000, 800}); // pages 300 high
    // Half a screen above the top to one and a half below: 0 ... 1200.
    EXPECT_EQ(view->livePages(), (QSet<int>{0, 1, 2, 3, 4}));
    view->scrollToOffset(6000, false); // 5600 ... 7200
    EXPECT_EQ(view->livePages(), (QSet<int>{18, 19, 20, 21, 22, 23, 24}));
    EXPECT_EQ(view->spareCanvases(), 0); // the five were taken again, two more made
    view->scrollToOffset(0, false);
    EXPECT_EQ(view->livePages().size(), 5);
    EXPECT_EQ(view->spareCanvases(), 2);
    // A canvas taken back shows nothing of the page it had.
    EXPECT_EQ(view->canvasAt(20), nullptr);
}

// Zoom view ---------------------------------------------------------------

TEST_F(ReaderPageViews, ASpreadIsLaidOutAgainOnlyWhenAPageChangesShape) {
    ReaderModel& model = modelWithPages(5, true);
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    rep(model, {1, 2}, QStringLiteral("a")).update(model, *view);
    const int layouts = view->layouts();
    EXPECT_EQ(view->canvases()[0]->frame, QRectF(32, 0, 466, 700));
    // The picture of the shape already assumed: a repaint, no layout.
    picture(*model.pages()[1], 1.5);
    EXPECT_EQ(view->layouts(), layouts);
    picture(*model.pages()[2], 1.25);
    EXPECT_EQ(view->layouts(), layouts + 1);
    EXPECT_EQ(view->canvases()[1]->frame.width(), std::floor(view->canvases()[1]->frame.height() / 1.25));
}

// The copy a canvas draws is at its device size: a plain copy of pixels.
bool drawnOneToOne(const ReaderPageCanvas& canvas, double dpr) {
    const QImage* drawn = canvas.drawnPicture();
    const QSize device = ReaderPageCanvas::deviceSize(canvas.frame, dpr);
    return drawn && !canvas.scaling() && std::abs(drawn->width() - device.width()) <= 1 &&
           std::abs(drawn->height() - device.height()) <= 2;
}

TEST_F(ReaderPageViews, TheSpreadsEitherSideAreCopiedAtTheirSizeBeforeATurnShowsThem) {
    ReaderModel& model = modelWithPages(5, true);
    for (const auto& page : model.pages())
        picture(*page, 1.5, 900); // bigger than the view shows it
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    const double dpr = view->devicePixelRatioF();
    ReaderZoomRep at2 = rep(model, {2}, QStringLiteral("2"));
    at2.ahead = {{model.pages()[3]}, {model.pages()[1]}};
    at2.update(model, *view);
    ASSERT_EQ(view->aheadCanvases().size(), 2u);
    // The shown page's own copy too: it becomes the spread behind.
    ASSERT_TRUE(waitFor([&] {
        return drawnOneToOne(*view->canvases()[0], dpr) &&
               std::all_of(view->aheadCanvases().begin(), view->aheadCanvases().end(),
                           [&](const auto& c) { return drawnOneToOne(*c, dpr); });
    })) << "made before any turn";
    const QImage* made = view->aheadCanvases()[0]->drawnPicture();

    // The turn: page 3 is drawn from that copy at once, page 2 waits behind.
    ReaderZoomRep at3 = rep(model, {3}, QStringLiteral("3"));
    at3.ahead = {{model.pages()[4]}, {model.pages()[2]}};
    at3.update(model, *view);
    ASSERT_EQ(view->canvases().size(), 1u);
    const ReaderPageCanvas& shown = *view->canvases()[0];
    EXPECT_EQ(shown.page(), model.pages()[3].get());
    EXPECT_TRUE(drawnOneToOne(shown, dpr));
    EXPECT_EQ(shown.drawnPicture(), made) << "the copy made ahead, not a new one";
    ASSERT_EQ(view->aheadCanvases().size(), 2u);
    EXPECT_EQ(view->aheadCanvases()[1]->page(), model.pages()[2].get());
    EXPECT_TRUE(drawnOneToOne(*view->aheadCanvases()[1], dpr)) << "back again is a copy too";
    for (const auto& c : view->aheadCanvases())
        EXPECT_NE(c->page(), model.pages()[1].get()) << "two turns away: let go";
}

TEST_F(ReaderPageViews, ACopyMadeAheadGoesWithItsPagesPictureAndFollowsANewShape) {
    ReaderModel& model = modelWithPages(4, true);
    for (const auto& page : model.pages())
        picture(*page, 1.5, 900);
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    const double dpr = view->devicePixelRatioF();
    ReaderZoomRep at1 = rep(model, {1}, QStringLiteral("1"));
    at1.ahead = {{model.pages()[2]}};
    at1.update(model, *view);
    const ReaderPageCanvas& ahead = *view->aheadCanvases()[0];
    ASSERT_TRUE(waitFor([&] { return drawnOneToOne(ahead, dpr); }));
    // A new shape: placed again and copied at the new size.
    picture(*model.pages()[2], 1.0, 900);
    ASSERT_TRUE(waitFor([&] { return drawnOneToOne(ahead, dpr); }));
    EXPECT_EQ(ahead.frame.width(), ahead.frame.height());
    // The keep window lets the picture go: the copy goes with it.
    model.pages()[2]->setImage({});
    EXPECT_FALSE(ahead.holdsCopy());
    EXPECT_EQ(ahead.drawnPicture(), nullptr);
    // A copy on its way when the picture goes is not kept either.
    picture(*model.pages()[2], 1.5, 900);
    ASSERT_TRUE(ahead.scaling());
    model.pages()[2]->setImage({});
    ASSERT_TRUE(settlePictures()); // the scale that was running has ended
    EXPECT_FALSE(ahead.holdsCopy());
}

// A turn paints again only where the pages were and are: what is on screen
// afterwards is what a whole repaint draws, whatever the pages' shapes.
TEST_F(ReaderPageViews, ATurnLeavesTheScreenAsAWholeRepaintDrawsIt) {
    ReaderModel& model = modelWithPages(4, true);
    picture(*model.pages()[0], 0.8, 400, QColor(200, 60, 60)); // wide
    picture(*model.pages()[1], 2.0, 200, QColor(60, 200, 60)); // narrow
    picture(*model.pages()[2], 1.4, 300, QColor(60, 60, 200));
    picture(*model.pages()[3], 0.5, 400, QColor(220, 220, 40)); // wider still
    ReaderZoomScrollView* view = zoom(model, {600, 400});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const auto onScreen = [&] {
        return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto repainted = [&] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (int page : {0, 1, 2, 3, 1, 0}) {
        rep(model, {page}, QString::number(page)).update(model, *view);
        // Stale pixels of the page before never go by themselves.
        EXPECT_TRUE(waitFor([&] { return onScreen() == repainted(); }, 3000))
            << "after turning to page " << page;
    }
}

TEST_F(ReaderPageViews, ANewPageSetOpensAtTheReadingStart) {
    ReaderModel& model = modelWithPages(5, true);
    ReaderZoomScrollView* view = zoom(model, {300, 700});
    rep(model, {0}, QStringLiteral("a"), ReaderFit::height).update(model, *view); // 467 wide at fit height
    EXPECT_EQ(view->origin(), QPointF(0, 0));
    rep(model, {1}, QStringLiteral("b"), ReaderFit::height, true).update(model, *view);
    EXPECT_EQ(view->origin(), QPointF(167, 0)); // right to left: the right edge
    EXPECT_DOUBLE_EQ(view->magnification(), 1);
}

TEST_F(ReaderPageViews, StepsStopShortOfTheEnds) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    rep(model, {0}, QStringLiteral("a"), ReaderFit::width)
        .update(model, *view); // fit width: 1000 x 1500, 800 to scroll
    EXPECT_FALSE(view->pageStep(-1));
    EXPECT_FALSE(view->nudge(-10));
    view->setZoom(1, QPointF(500, 350 + 799)); // 1 point above the end
    EXPECT_FALSE(view->pageStep(1));           // 2 points of slack
    view->setZoom(1, QPointF(500, 350 + 797));
    EXPECT_TRUE(view->pageStep(1));
    clock.advance(300);
    EXPECT_EQ(view->origin().y(), 800);
    view->setZoom(1, QPointF(500, 350 + 799.5));
    EXPECT_FALSE(view->nudge(10)); // 1 point of slack
    view->setZoom(1, QPointF(500, 350 + 798.5));
    EXPECT_TRUE(view->nudge(10));
    EXPECT_EQ(view->origin().y(), 800);
    // At 4x a nudge of 80 screen points moves 20 document points.
    view->setZoom(4, QPointF(500, 700));
    const double y = view->origin().y();
    EXPECT_TRUE(view->nudge(-80));
    EXPECT_DOUBLE_EQ(view->origin().y(), y - 20);
}

TEST_F(ReaderPageViews, ZoomingBackTo14DropsTheSharpPictures) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    rep(model, {0}, QStringLiteral("a")).update(model, *view);
    picture(*model.pages()[0], 1.5);
    ReaderPageCanvas& canvas = *view->canvases()[0];
    canvas.setSharp(QImage(900, 1350, QImage::Format_RGB32));
    view->setZoom(1.4, QPointF(500, 350));
    view->renderSharp();
    EXPECT_TRUE(canvas.sharp().isNull());
}

// Sharp renders of a real page from the demo service.
TEST_F(ReaderPageViews, ASharpRenderIsMadeAtTheSizeShownAndDroppedWhenLate) {
    ReaderModel& model = makeModel();
    const demo::DemoIssue& issue = issueOf(1);
    Prefs::setComicPaged(true, issue.comicId);
    model.setStageSize(1000, 700);
    ASSERT_TRUE(open(model, issue.id));
    ASSERT_TRUE(waitFor([&] { return model.pages().first()->hasImage(); }));
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    rep(model, {0}, QStringLiteral("a")).update(model, *view);
    ReaderPageCanvas& canvas = *view->canvases()[0];
    const double frameWidth = canvas.frame.width();
    // Made for the view's width: sharp enough up to 1200 pixels.
    view->setZoom(2, QPointF(500, 350));
    view->renderSharp();
    ASSERT_TRUE(settlePictures());
    EXPECT_TRUE(canvas.sharp().isNull());
    view->setZoom(3, QPointF(500, 350));
    view->renderSharp();
    ASSERT_TRUE(waitFor([&] { return !canvas.sharp().isNull(); }));
    EXPECT_EQ(canvas.sharp().width(), int(frameWidth * view->devicePixelRatioF() * 3));

    // Asked again, then overtaken by a new page set: the late one changes nothing.
    view->setZoom(4, QPointF(500, 350));
    view->renderSharp();
    rep(model, {0}, QStringLiteral("b")).update(model, *view);
    ASSERT_TRUE(settlePictures());
    EXPECT_TRUE(view->canvases()[0]->sharp().isNull());
}

// Assistive technology -------------------------------------------------------

TEST_F(ReaderPageViews, ScreenReadersSeeThePagesOnScreen) {
    ReaderModel& model = modelWithPages(5);
    for (const auto& page : model.pages())
        picture(*page, 0.5);
    ReaderColumnView* view = column(model, {800, 600}); // pages 400 high
    view->scrollToOffset(400, false);                   // pages 2 and 3 in sight
    Reported seen;
    seen.watch(model.columnEvents());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* second = list->child(0);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Page 2 of 5"));
    EXPECT_EQ(list->indexOfChild(second), 0);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("Page 3 of 5"));
    EXPECT_EQ(second->rect().size(), QSize(800, 400));
    EXPECT_TRUE(second->actionInterface()->actionNames().isEmpty());

    // A page that failed says so and offers to load it again.
    model.pages()[1]->setFailed(true);
    model.pages()[1]->setStatus(QStringLiteral("This page didn’t load. Click to try again."));
    EXPECT_EQ(second->text(QAccessible::Description), model.pages()[1]->status());
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(seen.retries, QList<int>{1});

    view->scrollToOffset(1200, false); // pages 4 and 5
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Page 4 of 5"));
    EXPECT_TRUE(second->state().offscreen);
}

TEST_F(ReaderPageViews, ScreenReadersSeeTheSpread) {
    ReaderModel& model = modelWithPages(5, true);
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    rep(model, {1, 2}, QStringLiteral("a"), ReaderFit::page, true).update(model, *view);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Page 2 of 5"));
    // Right to left, the first page of the spread is the right one.
    EXPECT_GT(list->child(0)->rect().left(), list->child(1)->rect().left());
    EXPECT_TRUE(list->child(0)->state().busy); // no picture yet
}

// Bridges -----------------------------------------------------------------

TEST_F(ReaderPageViews, TheColumnBridgeLaysOutOnlyForANewKey) {
    ReaderModel& model = modelWithPages(3);
    ReaderColumnView* view = column(model, {800, 600});
    ReaderColumnRep{QStringLiteral("1100|false")}.update(model, *view);
    const int once = view->relayouts();
    ReaderColumnRep{QStringLiteral("1100|false")}.update(model, *view);
    EXPECT_EQ(view->relayouts(), once);
    ReaderColumnRep{QStringLiteral("900|false")}.update(model, *view);
    EXPECT_EQ(view->relayouts(), once + 1);
    EXPECT_EQ(model.column(), view);
}

TEST_F(ReaderPageViews, TheZoomBridgeLaysOutForANewSetFitOrDirectionOnly) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    rep(model, {0}, QStringLiteral("a")).update(model, *view);
    const ReaderPageCanvas* first = view->canvases()[0].get();
    const int layouts = view->layouts();
    rep(model, {0}, QStringLiteral("a")).update(model, *view);
    EXPECT_EQ(view->layouts(), layouts);
    EXPECT_EQ(view->canvases()[0].get(), first); // the same canvases
    rep(model, {0}, QStringLiteral("a"), ReaderFit::width).update(model, *view);
    EXPECT_EQ(view->layouts(), layouts + 1);
    rep(model, {0}, QStringLiteral("a"), ReaderFit::width, true).update(model, *view);
    EXPECT_EQ(view->layouts(), layouts + 2);
    rep(model, {1}, QStringLiteral("b"), ReaderFit::width, true).update(model, *view);
    EXPECT_EQ(view->layouts(), layouts + 3);
    EXPECT_EQ(view->canvases()[0]->page(), model.pages()[1].get());
}

TEST_F(ReaderPageViews, TheFirstFocusOfAPageSetIsAtOnceLaterOnesAnimate) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* view = zoom(model, {1000, 700});
    ReaderZoomRep r = rep(model, {0}, QStringLiteral("a"));
    r.focus = Box{0, 0, 1, 0.5};
    r.focusKey = QStringLiteral("panel-1");
    r.update(model, *view);
    // A new set with a focus opens on it, not at the reading start.
    EXPECT_FALSE(view->animating());
    EXPECT_DOUBLE_EQ(view->magnification(), 1.92);
    const int layouts = view->layouts();
    r.focus = Box{0, 0.5, 1, 1};
    r.focusKey = QStringLiteral("panel-2");
    r.update(model, *view);
    EXPECT_TRUE(view->animating());
    EXPECT_EQ(view->layouts(), layouts); // zoomed without laying out again
    clock.advance(400);
    EXPECT_DOUBLE_EQ(view->magnification(), 1.92);
    // As near the lower half's middle as the page allows.
    EXPECT_NEAR(view->origin().y() + 700 / 1.92, 700, 1e-9);
}

TEST_F(ReaderPageViews, EachRoleHasItsOwnLimitWhateverWasSetBefore) {
    ReaderModel& model = modelWithPages(3, true);
    ReaderZoomScrollView* paged = zoom(model, {1000, 700});
    ReaderZoomScrollView* panel = zoom(model, {1000, 700}, ReaderZoomRole::panel);
    paged->setMaxMagnification(3);
    panel->setMaxMagnification(3);
    rep(model, {0}, QStringLiteral("a")).update(model, *paged);
    ReaderZoomRep p = rep(model, {0}, QStringLiteral("a"));
    p.role = ReaderZoomRole::panel;
    p.update(model, *panel);
    EXPECT_EQ(paged->maxMagnification(), 8);
    EXPECT_EQ(panel->maxMagnification(), 32);
    EXPECT_EQ(model.zoomView(), paged);
    EXPECT_EQ(model.panelZoomView(), panel);
}

TEST_F(ReaderPageViews, ASecondViewOfARoleTakesTheModelsReference) {
    ReaderModel& model = modelWithPages(3, true);
    auto first =
        std::unique_ptr<ReaderZoomScrollView>(ReaderZoomRep::make(model, ReaderZoomRole::paged, nullptr));
    auto second =
        std::unique_ptr<ReaderZoomScrollView>(ReaderZoomRep::make(model, ReaderZoomRole::paged, nullptr));
    EXPECT_EQ(model.zoomView(), second.get());
    first.reset();
    EXPECT_EQ(model.zoomView(), second.get());
    second.reset();
    EXPECT_EQ(model.zoomView(), nullptr);

    auto column = std::unique_ptr<ReaderColumnView>(ReaderColumnRep::make(model, nullptr));
    EXPECT_EQ(model.column(), column.get());
    column.reset();
    EXPECT_EQ(model.column(), nullptr);
}

// The stage keeps a view by identity, never by the address of what it shows.
TEST_F(ReaderPageViews, FreshPagesOfTheSameIssueReachTheViewsAtOnce) {
    ReaderModel& model = modelWithPages(5, true);
    auto stage = std::make_unique<ReaderStage>(model, ReaderParts{}, [] {});
    stage->resize(800, 700);
    stage->show();
    stage->sync();
    ReaderZoomScrollView* paged = stage->zoom();
    ASSERT_TRUE(paged);
    EXPECT_EQ(stage->identity(), QStringLiteral("paged-901"));
    // Reopened with fresh addresses at the same page: the same view, new pages.
    issueWith(model, 5, true, 901);
    stage->sync();
    EXPECT_EQ(stage->zoom(), paged);
    EXPECT_EQ(paged->canvases()[0]->page(), model.pages()[0].get());

    Prefs::setComicPaged(false, 4242);
    issueWith(model, 5, false, 901);
    stage->sync();
    ReaderColumnView* column = stage->column();
    ASSERT_TRUE(column);
    const QString identity = stage->identity();
    EXPECT_TRUE(identity.startsWith(QStringLiteral("column-901-")));
    issueWith(model, 5, false, 901);
    stage->sync();
    EXPECT_NE(stage->identity(), identity);
    EXPECT_NE(stage->column(), column);
    EXPECT_FALSE(stage->zoom());
}

} // namespace
} // namespace ludora::test
