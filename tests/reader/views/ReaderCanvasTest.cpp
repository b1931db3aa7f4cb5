// One page canvas and its marks: where a mark sits through the crop, the
// badge's size and hit area, what is drawn for each kind, how a blank's
// text is fitted, the number and status shown while the picture is
// missing, and that a picture at the canvas's size is copied as it is.

#include "../../support/TestSupport.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderPageCanvas.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace ludora {
namespace {

using Kind = ReaderOverlayKind;

ReaderOverlayItem item(Kind kind, Box box, QString text = {}, int tag = 0) {
    return ReaderOverlayItem{kind, box, std::move(text), tag};
}

// Overlay geometry ----------------------------------------------------------

struct RectCase {
    const char* name;
    Box crop;
    Box box;
    QRectF rect; // in a 500 x 500 overlay
};

class OverlayRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(OverlayRect, MapsThroughTheCrop) {
    ReaderOverlayView overlay;
    overlay.setCrop(GetParam().crop);
    const QRectF r = overlay.rectFor(GetParam().box, QSizeF(500, 500));
    const QRectF want = GetParam().rect;
    EXPECT_NEAR(r.x(), want.x(), 1e-9);
    EXPECT_NEAR(r.y(), want.y(), 1e-9);
    EXPECT_NEAR(r.width(), want.width(), 1e-9);
    EXPECT_NEAR(r.height(), want.height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlayRect,
    ::testing::Values(
        RectCase{"wholePage", Box::wholePage(), Box{0.1, 0.2, 0.5, 0.6}, {50, 100, 200, 200}},
        RectCase{"trimmed", Box{0.1, 0.2, 0.6, 0.7}, Box{0.35, 0.45, 0.6, 0.7}, {250, 250, 250, 250}},
        // Outside the crop maps outside the bounds.
        RectCase{"outside", Box{0.5, 0, 1, 1}, Box{0, 0, 0.25, 1}, {-500, 0, 250, 500}},
        // A crop of no width counts as 0.01 wide.
        RectCase{"zeroWidthCrop", Box{0.3, 0, 0.3, 1}, Box{0.3, 0, 0.31, 1}, {0, 0, 500, 500}},
        RectCase{"upsideDownBox", Box::wholePage(), Box{0.6, 0.6, 0.5, 0.5}, {300, 300, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadgeCase {
    const char* name;
    Box box;
    QString text;
    QRectF rect; // in a 400 x 600 overlay
};

class BadgeRect : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(BadgeRect, SitsAtTheTopRightOfItsBox) {
    ReaderOverlayView overlay;
    EXPECT_EQ(overlay.badgeRect(item(Kind::badge, GetParam().box, GetParam().text), QSizeF(400, 600)),
              GetParam().rect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadgeRect,
    ::testing::Values(
        BadgeCase{"oneCharacter", Box{0, 0, 0.5, 0.5}, QStringLiteral("7"), {200 - 6 - 42, 6, 42, 22}},
        BadgeCase{"twoCharacters", Box{0, 0, 0.5, 0.5}, QStringLiteral("12"), {152, 6, 42, 22}},
        BadgeCase{"fourCharacters", Box{0, 0, 0.5, 0.5}, QStringLiteral("1234"), {144, 6, 50, 22}},
        // One character as a reader sees it, however many code units.
        BadgeCase{
            "oneGrapheme", Box{0, 0, 0.5, 0.5}, QStringLiteral("\U0001F44D\U0001F3FD"), {152, 6, 42, 22}},
        // Past the page's right edge: still 6 points inside the view.
        BadgeCase{"pastTheRight", Box{0.5, 0.1, 1.4, 0.5}, QStringLiteral("3"), {400 - 6 - 42, 66, 42, 22}},
        // Never left of 0.
        BadgeCase{"narrow", Box{0, 0, 0.05, 0.1}, QStringLiteral("99"), {0, 6, 42, 22}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayBadge, AHit4PointsAroundTheBadgeAndTheFirstOfTwo) {
    ReaderOverlayView overlay;
    overlay.setItems({item(Kind::ring, Box{0, 0, 1, 1}),
                      item(Kind::badge, Box{0, 0, 0.5, 0.5}, QStringLiteral("2"), 7),
                      item(Kind::badge, Box{0, 0, 0.5, 0.5}, QStringLiteral("3"), 9)});
    const QSizeF size(400, 600);
    // The badge is 152 ... 194 by 6 ... 28.
    EXPECT_EQ(overlay.badgeAt({160, 10}, size), 7);
    EXPECT_EQ(overlay.badgeAt({152 - 3, 10}, size), 7);
    EXPECT_EQ(overlay.badgeAt({194 + 3.9, 28 + 3.9}, size), 7);
    EXPECT_EQ(overlay.badgeAt({152 - 5, 10}, size), std::nullopt);
    EXPECT_EQ(overlay.badgeAt({300, 300}, size), std::nullopt);
}

TEST(OverlayItems, AnEqualListChangesNothing) {
    ReaderOverlayView overlay;
    EXPECT_TRUE(overlay.hidden());
    const ReaderOverlayItems list{item(Kind::clear, Box{0.1, 0.1, 0.5, 0.2}, QStringLiteral("Run!"))};
    EXPECT_TRUE(overlay.setItems(list));
    EXPECT_FALSE(overlay.hidden());
    EXPECT_FALSE(overlay.setItems(ReaderOverlayItems(list)));
    ReaderOverlayItems other = list;
    other[0].tag = 1;
    EXPECT_TRUE(overlay.setItems(other));
    EXPECT_TRUE(overlay.setItems({}));
    EXPECT_TRUE(overlay.hidden());
    EXPECT_FALSE(overlay.setCrop(Box::wholePage()));
    EXPECT_TRUE(overlay.setCrop(Box{0, 0, 1, 0.9}));
}

// Drawing -------------------------------------------------------------------

QImage drawn(const ReaderOverlayItems& items, QSize size = {200, 200}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ReaderOverlayView overlay;
    overlay.setItems(items);
    QPainter p(&image);
    overlay.draw(p, QSizeF(size));
    return image;
}

bool near(QColor c, QColor b) {
    return std::abs(c.red() - b.red()) <= 2 && std::abs(c.green() - b.green()) <= 2 &&
           std::abs(c.blue() - b.blue()) <= 2;
}

int paintedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

struct BlankCase {
    const char* name;
    double width; // points, of a 256-point overlay
    double height;
    bool drawn;
};

class BlankSize : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankSize, IsDrawnFrom12By8Points) {
    const BlankCase c = GetParam();
    const QImage image =
        drawn({item(Kind::clear, Box{0.25, 0.25, 0.25 + c.width / 256, 0.25 + c.height / 256},
                    QStringLiteral("Hi"))},
              {256, 256});
    EXPECT_EQ(paintedPixels(image) > 0, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlankSize,
                         ::testing::Values(BlankCase{"large", 60, 30, true},
                                           BlankCase{"atTheLimit", 12, 8, true},
                                           BlankCase{"11Wide", 11, 30, false},
                                           BlankCase{"7High", 60, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayDrawing, EachKindInItsColours) {
    // A blank is nearly opaque paper; the outline a faint coral with a coral edge.
    const QImage blank = drawn({item(Kind::clear, Box{0.1, 0.1, 0.9, 0.9})});
    EXPECT_TRUE(near(blank.pixelColor(100, 100), QColor(255, 253, 245)));
    EXPECT_GT(qAlpha(blank.pixel(100, 100)), 245);

    const QImage outline = drawn({item(Kind::outline, Box{0.1, 0.1, 0.9, 0.9})});
    EXPECT_NEAR(qAlpha(outline.pixel(100, 100)), 26, 2);
    EXPECT_EQ(qAlpha(outline.pixel(100, 20)), 255);

    // A ring is drawn 6 points outside its box, and not inside it.
    const QImage ring = drawn({item(Kind::ring, Box{0.25, 0.25, 0.75, 0.75})});
    EXPECT_EQ(qAlpha(ring.pixel(100, 100)), 0);
    EXPECT_TRUE(near(ring.pixelColor(100, 50 - 6), QColor(255, 209, 102)));

    // A label is a 36 x 28 pill on the box's centre.
    const QImage label = drawn({item(Kind::label, Box{0.25, 0.25, 0.75, 0.75}, QStringLiteral("3"))});
    EXPECT_GT(qAlpha(label.pixel(100 - 16, 100)), 200);
    EXPECT_EQ(qAlpha(label.pixel(100 - 20, 100)), 0);
    EXPECT_EQ(qAlpha(label.pixel(100, 100 - 16)), 0);
}

TEST(OverlayText, StartsFromTheWidthAndShrinksToSevenAtLeast) {
    double height = 0;
    // Wide: 300 x 0.085 = 25.5, at most 18.
    EXPECT_EQ(ReaderOverlayView::fittedTextSize(QStringLiteral("Run!"), {300, 200}, &height), 18);
    EXPECT_GT(height, 0);
    // Narrow: 60 x 0.085 = 5.1, at least 9.
    EXPECT_EQ(ReaderOverlayView::fittedTextSize(QStringLiteral("Hi"), {60, 100}), 9);
    // Too much text: down in half points, never below 7.
    const QString lots =
        QStringLiteral("This is far more text than a small bubble could ever hold at any size");
    EXPECT_EQ(ReaderOverlayView::fittedTextSize(lots, {80, 20}, &height), 7);
    EXPECT_GT(height, 20);
    // In between: half a point at a time from 120 x 0.085 = 10.2, to the first that fits.
    const double s = ReaderOverlayView::fittedTextSize(
        QStringLiteral("Salt and iron, that is the rule out here on the road."), {120, 26}, &height);
    EXPECT_LT(s, 10.2);
    EXPECT_GE(s, 7);
    EXPECT_LE(height, 26);
    const double steps = (10.2 - s) / 0.5;
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
}

// Canvas --------------------------------------------------------------------

std::shared_ptr<ReaderPage> page(int index = 0) {
    return std::make_shared<ReaderPage>(index, QStringLiteral("http://127.0.0.1:9/p.jpg"), QString());
}

QImage picture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PageCanvas, ShowsTheNumberAndStatusUntilThePictureArrives) {
    ReaderPageCanvas canvas;
    EXPECT_FALSE(canvas.labelShown()); // no page: nothing
    auto p = page(4);
    canvas.setPage(p, {});
    EXPECT_TRUE(canvas.labelShown());
    EXPECT_EQ(canvas.labelText(), QStringLiteral("5"));
    EXPECT_EQ(canvas.labelSize(), 22);
    p->setStatus(QStringLiteral("Loading…"));
    EXPECT_EQ(canvas.labelText(), QStringLiteral("5\nLoading…"));
    EXPECT_EQ(canvas.labelSize(), 13);
    p->setImage(picture({10, 15}, Qt::red));
    EXPECT_FALSE(canvas.labelShown());
    p->setImage({});
    EXPECT_TRUE(canvas.labelShown());
    canvas.setSharp(picture({10, 15}, Qt::red));
    EXPECT_FALSE(canvas.labelShown());
}

TEST(PageCanvas, BindingThePageAgainKeepsWhatItHas) {
    ReaderPageCanvas canvas;
    auto p = page();
    int changes = 0;
    canvas.setPage(p, [&] { ++changes; });
    canvas.setSharp(picture({10, 15}, Qt::red));
    canvas.setPage(p, [&] { changes += 100; });
    EXPECT_FALSE(canvas.sharp().isNull());
    p->setStatus(QStringLiteral("Retrying…"));
    EXPECT_EQ(changes, 1); // still the first subscription
    canvas.setPage(page(1), {});
    EXPECT_TRUE(canvas.sharp().isNull());
    p->setStatus(QString());
    EXPECT_EQ(changes, 1); // the old page no longer reaches it
}

TEST(PageCanvas, TakesThePagesMarksAndCropIn) {
    ReaderPageCanvas canvas;
    auto p = page();
    canvas.setPage(p, {});
    p->crop = Box{0, 0.1, 1, 0.9};
    p->setOverlays({item(Kind::ring, Box{0.2, 0.2, 0.4, 0.4})});
    EXPECT_EQ(canvas.overlay().items().size(), 1);
    EXPECT_EQ(canvas.overlay().crop(), p->crop);
    canvas.setPage(nullptr, {});
    EXPECT_TRUE(canvas.overlay().hidden());
    EXPECT_EQ(canvas.overlay().crop(), Box::wholePage());
}

TEST(PageCanvas, PagePointsThroughTheCropAndClamped) {
    ReaderPageCanvas canvas;
    canvas.frame = QRectF(0, 0, 400, 500);
    EXPECT_EQ(canvas.pagePoint({200, 250}), QPointF(0.5, 0.5)); // no page: the whole picture
    auto p = page();
    p->crop = Box{0.1, 0.2, 0.5, 0.7};
    canvas.setPage(p, {});
    EXPECT_NEAR(canvas.pagePoint({200, 250}).x(), 0.3, 1e-12);
    EXPECT_NEAR(canvas.pagePoint({200, 250}).y(), 0.45, 1e-12);
    // Outside the frame it goes on past the crop, but never past the page.
    EXPECT_NEAR(canvas.pagePoint({-50, 100}).x(), 0.05, 1e-12);
    EXPECT_EQ(canvas.pagePoint({-5000, 9000}), QPointF(0, 1));
    canvas.frame = QRectF(0, 0, 0, 0);
    EXPECT_EQ(canvas.pagePoint({0, 0}), QPointF(0.1, 0.2));
}

TEST(PageCanvas, TheLabelSitsAboveTheMiddle) {
    ReaderPageCanvas canvas;
    canvas.frame = QRectF(0, 0, 300, 400);
    EXPECT_EQ(canvas.labelRect(), QRectF(12, 170, 276, 64));
    canvas.frame = QRectF(0, 0, 1000, 1500);
    EXPECT_EQ(canvas.labelRect(), QRectF(340, 280, 320, 64));
    canvas.frame = QRectF(0, 0, 20, 40);
    EXPECT_EQ(canvas.labelRect(), QRectF(5, 0, 10, 64));
}

QImage painted(ReaderPageCanvas& canvas, QSize size) {
    QImage target(size, QImage::Format_RGB32);
    target.fill(Qt::green);
    QPainter p(&target);
    canvas.paint(p, QRectF(QPointF(0, 0), QSizeF(size)), 1, true);
    return target;
}

TEST(PageCanvas, WithoutAPictureTheBarColour) {
    ReaderPageCanvas canvas;
    canvas.frame = QRectF(0, 0, 100, 150);
    EXPECT_EQ(painted(canvas, {100, 150}).pixel(2, 2), ReaderColors::bar().rgb());
    canvas.setPage(page(), {});
    EXPECT_EQ(painted(canvas, {100, 150}).pixel(2, 2), ReaderColors::bar().rgb());
}

TEST(PageCanvas, APictureAtTheDeviceSizeIsCopiedAsItIs) {
    ReaderPageCanvas canvas;
    canvas.frame = QRectF(0, 0, 100, 150);
    auto p = page();
    canvas.setPage(p, {});
    QImage image = picture({100, 151}, Qt::black); // a pixel taller: rounding of the height
    image.setPixel(0, 0, qRgb(10, 20, 30));
    image.setPixel(99, 149, qRgb(40, 50, 60));
    p->setImage(image);
    const QImage out = painted(canvas, {100, 150});
    EXPECT_EQ(out.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(out.pixel(99, 149), qRgb(40, 50, 60));
    EXPECT_FALSE(canvas.scaling());
}

TEST(PageCanvas, ALargerPictureIsScaledOnceOffTheGuiThread) {
    ReaderPageCanvas canvas;
    canvas.frame = QRectF(0, 0, 100, 150);
    auto p = page();
    int changes = 0;
    canvas.setPage(p, [&] { ++changes; });
    p->setImage(picture({400, 600}, Qt::blue));
    changes = 0;
    // The first paint draws the large picture and asks for the copy.
    EXPECT_EQ(painted(canvas, {100, 150}).pixel(50, 75), QColor(Qt::blue).rgb());
    EXPECT_TRUE(canvas.scaling());
    EXPECT_TRUE(test::waitUntil([&] { return !canvas.scaling(); }, "the scaled copy"));
    EXPECT_EQ(changes, 1); // its view is told to paint again
    EXPECT_EQ(canvas.picture({100, 150}).size(), QSize(100, 150));
    painted(canvas, {100, 150});
    EXPECT_FALSE(canvas.scaling()); // made once
    // A new picture for the page is scaled anew.
    p->setImage(picture({400, 600}, Qt::red));
    painted(canvas, {100, 150});
    EXPECT_TRUE(canvas.scaling());
}

} // namespace
} // namespace ludora
