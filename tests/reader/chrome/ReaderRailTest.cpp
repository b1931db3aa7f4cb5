// The thumbnail rail: what is outlined, what each thumbnail loads, clicks,
// keeping the current page in the middle, and what screen readers see.
#include "reader/views/chrome/ReaderRail.h"
#include "ChromeFixture.h"
#include "components/RemoteImage.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Adds nothing to the fixture; it exists so that the suite is called Rail while makeReader, madeUp
// and service come from ChromeFixture.
class Rail : public test::ChromeFixture {};

// The page given to applyChapter counts from 1 and the outlined set from 0, so opening at page 10
// outlines 9. When paged, the first page stands alone and pairs start at odd indexes: page 5 is
// index 4, whose pair is 3 and 4, and index 5 pairs with 6.
TEST_F(Rail, OutlinedPagesFollowThePresentation) {
    ReaderModel& column = makeReader();
    column.applyChapter(madeUp(20), 10);
    ReaderRail side(column, false);
    EXPECT_EQ(side.onScreen(), QSet<int>{9});

    // Stored before the second reader is made and given its chapter, so that this reader opens
    // paged. The column reader has been checked by then.
    Prefs::setComicPaged(true, 9001);
    ReaderModel& paged = makeReader();
    paged.applyChapter(madeUp(20), 5);
    ReaderRail bottom(paged, true);
    EXPECT_EQ(bottom.onScreen(), (QSet<int>{3, 4}));
    // The bottom rail exists already, so its set has to follow the model and not just the page it
    // was built at.
    paged.goToIndex(5, false);
    EXPECT_EQ(bottom.onScreen(), (QSet<int>{5, 6}));
}

TEST_F(Rail, SizesOfTheTwoRails) {
    EXPECT_EQ(ReaderRail::boxHeight(true), 91);
    EXPECT_EQ(ReaderRail::boxHeight(false), 148);
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(5), 1);
    ReaderRail side(model, false);
    ReaderRail bottom(model, true);
    EXPECT_EQ(side.width(), 132);
    EXPECT_EQ(bottom.height(), 132);
    // The distance from one thumbnail to the next is the 64 point width plus a gap of 10, which
    // makes 74. The wheel test below counts in the same step.
    EXPECT_EQ(bottom.itemRect(1).x() - bottom.itemRect(0).x(), 64 + 10);
    EXPECT_EQ(side.itemRect(0).y(), 12);
}

TEST_F(Rail, AThumbnailLoadsItsOwnAddressElseThePage) {
    ReaderModel& model = makeReader();
    ChapterPages issue = madeUp(3);
    // The empty entry in the middle keeps thumbs in line with pages, so index 1 is the one without
    // a thumbnail and index 2 still has its own.
    issue.thumbs = {service->mediaUrl(u"/thumb/0"_s), QString(), service->mediaUrl(u"/thumb/2"_s)};
    model.applyChapter(issue, 1);
    ReaderRail rail(model, true);
    rail.resize(600, 132);
    rail.show();
    EXPECT_EQ(rail.addressOf(0), issue.thumbs[0]);
    EXPECT_EQ(rail.addressOf(1), issue.pages[1]) << "no thumbnail: the full page";
    // The shown page has no picture to wait for here: the rail waits a while.
    ASSERT_TRUE(test::waitUntil([&] { return rail.loaderOf(1) != nullptr; }, "the thumbnails load"));
    // addressOf names the address; this checks that the loader really asks for the same one.
    EXPECT_EQ(rail.loaderOf(1)->url(), issue.pages[1]);
    EXPECT_EQ(rail.loaderOf(1)->width(), 128) << "twice the bottom rail's 64 points";
}

// The thumbnails' files and decodes would compete with the page the issue
// opens at: they are asked for once it has its picture, and then drawn.
TEST_F(Rail, ThumbnailsWaitForTheShownPagesPictureThenShow) {
    // An issue of the demo catalogue rather than a made-up one, because this test needs pictures
    // that really arrive.
    const demo::DemoIssue& source = issueOf(1);
    ChapterPages issue;
    issue.id = source.id;
    issue.comicId = source.comicId;
    for (int n = 1; n <= 6; ++n)
        issue.pages.append(service->mediaUrl(service->catalog().pagePath(source, n)));
    ReaderModel& model = makeReader();
    model.applyChapter(issue, 1);
    ReaderRail rail(model, true);
    rail.resize(600, 132);
    rail.show();
    // Must hold for the next check to mean anything: had the picture come already, the rail would
    // be free to ask for its thumbnails.
    ASSERT_FALSE(model.pages()[0]->hasImage());
    EXPECT_EQ(rail.loaders(), 0) << "nothing asked before the shown page's picture";

    ASSERT_TRUE(test::waitUntil([&] { return rail.loaders() > 0; }, "the thumbnails asked for"));
    EXPECT_TRUE(model.pages()[0]->hasImage()) << "asked for once the shown page has its picture";

    // Drawn from a copy made off the paint: the top of the box (above where
    // a spinner turns) shows more than its placeholder once that copy is in.
    const QRect item = rail.itemRect(1);
    // A strip inside the 64 point thumbnail, 8 points in from either side. Item coordinates serve
    // as viewport coordinates here because six thumbnails at 74 points fit in 600, so the rail has
    // not scrolled.
    const QRect box(item.x() + 8, item.y() + 6, 48, 16);
    const auto placeholderOnly = [&] {
        const QImage shot = rail.viewport()->grab(box).toImage();
        // The corner pixel stands for the placeholder's colour. Every third pixel each way is
        // compared with it, and one that differs means a picture has been drawn.
        const QRgb first = shot.pixel(0, 0);
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                if (shot.pixel(x, y) != first)
                    return false;
        return true;
    };
    EXPECT_TRUE(test::waitUntil([&] { return !placeholderOnly(); }, "the second thumbnail drawn"));
}

TEST_F(Rail, AClickGoesToThePageAndTheRailCentresIt) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(40), 1);
    ReaderRail rail(model, false);
    rail.resize(132, 700);
    rail.show();
    // itemRect is in the rail's whole content, so the offset is taken away to get a place in the
    // viewport.
    const QRect twelve = rail.itemRect(11).translated(0, -rail.offset());
    ASSERT_GT(twelve.bottom(), 700) << "thumbnail 12 starts out of view";
    // Puts thumbnail 9 at the top edge, which brings thumbnail 12 into view three places further
    // down.
    rail.verticalScrollBar()->setValue(rail.itemRect(8).y());
    // Worked out anew, since the scroll has changed the offset and the earlier rectangle no longer
    // says where the thumbnail is.
    const QPoint at = rail.itemRect(11).translated(0, -rail.offset()).center();
    QTest::mouseClick(rail.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(model.current(), 11);
    EXPECT_TRUE(rail.animating()) << "centred with an animation";
    // The offset passes through values in between while the animation runs, so it is compared
    // after the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rail.animating(); }, 2000));
    EXPECT_EQ(rail.offset(), rail.centreOffset(11));
}

// Counts the paints a widget is given.
struct PaintCount final : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Not consumed, so the widget still paints as it would without the counter.
        return false;
    }
};

TEST_F(Rail, TheBarsComingAndGoingLeaveTheThumbnailsAlone) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(12), 1);
    ReaderRail rail(model, false);
    rail.resize(132, 700);
    rail.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rail));
    // A thumbnail that arrived later would repaint the rail and be counted as if the bars had
    // caused it.
    ASSERT_TRUE(settleNetwork()); // the thumbnails' loads have answered
    // Delivers the paints already queued, so that counting starts from a quiet rail.
    test::drainEvents();
    PaintCount count;
    rail.viewport()->installEventFilter(&count);

    model.setChrome(false);
    model.setChrome(true);
    model.setFindOpen(true);
    // Updates are queued and painted later; without this the count would be 0 whatever the rail
    // had asked for.
    test::drainEvents();
    EXPECT_EQ(count.paints, 0) << "the bars and sheets are not the rail's";

    // Shows that the counter works: a filter that saw nothing would have passed the check above
    // too.
    model.goToIndex(5, false);
    test::drainEvents();
    EXPECT_GT(count.paints, 0) << "a move paints the new outline";
}

// A wheel turned over the middle of the rail's viewport.
bool turnWheel(ReaderRail& rail, QPoint angle, QPoint pixels = {}) {
    const QPointF at = QRectF(rail.viewport()->rect()).center();
    // The angle is in eighths of a degree, 120 for a usual notch. The pixels stay null for an
    // ordinary wheel and are filled in for a touchpad.
    QWheelEvent wheel(at, rail.viewport()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered before the call returns, so callers can read the new offset on the next line.
    QCoreApplication::sendEvent(rail.viewport(), &wheel);
    return wheel.isAccepted();
}

TEST_F(Rail, AnOrdinaryWheelScrollsTheBottomRailSideways) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(40), 1);
    ReaderRail rail(model, true);
    rail.resize(600, 132);
    rail.show();
    ASSERT_EQ(rail.offset(), 0);
    // A notch scrolls a thumbnail for each line the desktop's wheel scrolls.
    const int notch = QApplication::wheelScrollLines() * (64 + 10);

    // The offset is the place expected after the step, counted from the start of the rail and not
    // from the step before, so the order of the steps matters.
    struct Step {
        const char* what;
        QPoint angle;
        QPoint pixels;
        int offset;
    };
    // With three lines to a notch, a notch is 3 x 74 = 222 and the offsets run 222, 444, 222, 444,
    // 474, 464, 0. Where a step has pixels they decide the distance: an angle of -16 with -30
    // pixels moves on by 30.
    const std::vector<Step> steps{
        {"a notch towards the user goes on", {0, -120}, {}, notch},
        {"and another", {0, -120}, {}, 2 * notch},
        {"a notch away comes back", {0, 120}, {}, notch},
        {"a sideways wheel to the right goes on", {-120, 0}, {}, 2 * notch},
        {"a touchpad moves by its own points", {0, -16}, {0, -30}, 2 * notch + 30},
        {"a sideways touchpad too", {20, 0}, {10, 0}, 2 * notch + 20},
        {"far back stops at the start", {0, 12000}, {}, 0},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(turnWheel(rail, s.angle, s.pixels)) << s.what;
        EXPECT_EQ(rail.offset(), s.offset) << s.what;
    }
    EXPECT_EQ(model.current(), 0) << "scrolling the rail turns no page";

    // The side rail keeps its vertical wheel.
    ReaderRail side(model, false);
    side.resize(132, 600);
    side.show();
    turnWheel(side, {0, -120});
    EXPECT_GT(side.offset(), 0);
}

// Page 150 is index 149. The first show has to land there without an animation, which would run
// past, and load, thumbnails nobody asked to see.
TEST_F(Rail, OpeningOnALatePageCentresItAtOnce) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(1000), 150);
    ReaderRail rail(model, false);
    rail.resize(132, 800);
    rail.show();
    EXPECT_FALSE(rail.animating());
    EXPECT_EQ(rail.offset(), rail.centreOffset(149));
    const auto [first, last] = rail.visibleRange();
    EXPECT_LE(first, 149);
    EXPECT_GE(last, 149);
    // A view of 800 points has room for at most five whole thumbnails of 148, so 30 leaves a
    // margin around it and is still far from the 1000 pages.
    EXPECT_LT(rail.loaders(), 30) << "only the thumbnails near view load";
}

TEST_F(Rail, ScreenReadersSeeTheThumbnailsInView) {
    ReaderModel& model = makeReader();
    ChapterPages issue = madeUp(30);
    // Saved pages count from 1 like the opening page, so page 3 is both the saved and the current
    // one.
    issue.savedPages = {3};
    model.applyChapter(issue, 3);
    ReaderRail rail(model, false);
    rail.resize(132, 600);
    rail.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rail);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    const auto [first, last] = rail.visibleRange();
    // The children are the thumbnails in view, not the 30 pages, so child i is index first + i and
    // is read out as page first + i + 1.
    ASSERT_EQ(list->childCount(), last - first + 1);
    bool sawCurrent = false;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_TRUE(item);
        const int page = first + i + 1;
        EXPECT_EQ(item->text(QAccessible::Name), u"Page "_s + QString::number(page));
        EXPECT_EQ(list->indexOfChild(item), i);
        if (page == 3) {
            sawCurrent = true;
            EXPECT_TRUE(item->state().selected);
            EXPECT_EQ(item->text(QAccessible::Description), u"Saved"_s);
        }
    }
    // Without this the checks inside the branch could be skipped unnoticed if page 3 were out of
    // view.
    EXPECT_TRUE(sawCurrent);
    QAccessibleInterface* second = list->child(1);
    // Pressing a child must go through the same shift: child 1 is index first + 1.
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model.current(), first + 1);
}

TEST_F(Rail, KeysMoveAlongTheRail) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(10), 4);
    ReaderRail rail(model, true);
    rail.resize(800, 132);
    rail.show();
    rail.activateWindow();
    // A widget gets the keyboard focus only in an active window, so this has to come before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rail));
    rail.setFocus(Qt::TabFocusReason);
    // Focus starts on the current page, index 3. Two presses of Right take it to 5, and Return
    // then makes that the model's page.
    EXPECT_EQ(rail.focusedItem(), 3);
    QTest::keyClick(&rail, Qt::Key_Right);
    QTest::keyClick(&rail, Qt::Key_Right);
    EXPECT_EQ(rail.focusedItem(), 5);
    QTest::keyClick(&rail, Qt::Key_Return);
    EXPECT_EQ(model.current(), 5);
}

} // namespace
