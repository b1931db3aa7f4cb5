// The chrome's button look, and which regions count as "over the controls".
#include "reader/views/chrome/ReaderChromeButton.h"
#include "ChromeFixture.h"
#include "reader/views/chrome/ReaderHoverRegions.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// The fixture adds nothing of its own; it gives these cases their suite name on top of what
// ChromeFixture provides.
class ChromeButton : public test::ChromeFixture {};

TEST(ChromeButtonStyle, FillByState) {
    struct Case {
        bool on, pressed, hover;
        QColor fill;
    };
    const QColor accent(255, 112, 89);
    // The colour is taken by value, so setting its alpha leaves the shared accent opaque for the
    // foreground check at the end.
    const auto alpha = [](QColor c, double a) {
        c.setAlphaF(float(a));
        return c;
    };
    // All eight combinations are listed. On or off picks the colour, accent or white, and pressed
    // is looked at before hover. Hover matters only to a button that is off and not pressed (0.09
    // against 0); one that is on stays at 0.16 with or without the pointer.
    const std::vector<Case> cases{
        {true, true, true, alpha(accent, 0.28)},      {true, true, false, alpha(accent, 0.28)},
        {true, false, true, alpha(accent, 0.16)},     {true, false, false, alpha(accent, 0.16)},
        {false, true, true, alpha(Qt::white, 0.16)},  {false, true, false, alpha(Qt::white, 0.16)},
        {false, false, true, alpha(Qt::white, 0.09)}, {false, false, false, alpha(Qt::white, 0)},
    };
    for (const Case& c : cases) {
        const QColor fill = ReaderChromeButtonStyle::fill(c.on, c.pressed, c.hover);
        // QColor::rgb() leaves the alpha out, so colour and alpha are compared apart. The resting
        // fill must therefore still be white although its alpha is 0. The tolerance of 0.003 is
        // under one 8-bit step (1/255, about 0.0039).
        EXPECT_EQ(fill.rgb(), c.fill.rgb()) << c.on << c.pressed << c.hover;
        EXPECT_NEAR(fill.alphaF(), c.fill.alphaF(), 0.003) << c.on << c.pressed << c.hover;
    }
    EXPECT_EQ(ReaderChromeButtonStyle::foreground(true), accent);
    EXPECT_EQ(ReaderChromeButtonStyle::foreground(false), QColor(243, 245, 251));
}

TEST_F(ChromeButton, SizeHoverPressAndHelp) {
    int clicks = 0;
    ReaderIcon icon(u"chevron.left"_s, u"Back (Esc)"_s, false, 34, [&] { ++clicks; });
    EXPECT_EQ(icon.sizeHint(), QSize(38, 34)) << "2 points each side outside the 34-point frame";
    EXPECT_EQ(icon.toolTip(), u"Back (Esc)"_s);
    EXPECT_EQ(icon.accessibleName(), u"Back (Esc)"_s);
    EXPECT_EQ(icon.currentFill().alpha(), 0) << "no capsule at rest";
    icon.resize(icon.sizeHint());
    enter(&icon);
    EXPECT_TRUE(icon.isHovered());
    EXPECT_NEAR(icon.currentFill().alphaF(), 0.09, 0.003);
    // setDown() holds the pressed state without a click, so the counter is still 0 when the real
    // click comes.
    icon.setDown(true);
    EXPECT_NEAR(icon.currentFill().alphaF(), 0.16, 0.003) << "pressed wins over hover";
    icon.setDown(false);
    leave(&icon);
    EXPECT_FALSE(icon.isHovered());
    // The 38-point width is the 34-point frame plus 2 on each side, so x = 1 falls in the side
    // margin, outside the frame, and must still count as a click.
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 1) << "the whole capsule is the hit area";

    ReaderChromeButton wide;
    wide.setStyle({34, false});
    wide.setLabel(u"12 / 240"_s, QFont());
    wide.setMinimumLabelWidth(70);
    // 74 is the 70-point label minimum plus 4 points; the label itself may need more, hence the
    // lower bound.
    EXPECT_GE(wide.sizeHint().width(), 74);
    EXPECT_EQ(wide.sizeHint().height(), 34) << "a wide label keeps the height";

    ReaderIcon dim(u"book"_s, u"Two-page spreads (D)"_s, true, 34, {});
    dim.setEnabled(false);
    EXPECT_TRUE(dim.isOn());
    EXPECT_NEAR(dim.currentFill().alphaF(), 0.16, 0.003) << "disabled and on keeps its accent";
    EXPECT_EQ(ReaderChromeButtonStyle::kDisabledOpacity, 0.35);
}

TEST_F(ChromeButton, OverTheControlsCountsEachRegion) {
    ReaderModel& model = makeReader();
    QWidget window;
    // Both regions are children of the window and die with it. Deleting the card early, further
    // down, is fine because a destroyed QWidget takes itself off its parent's list.
    auto* bar = new QWidget(&window);
    auto* card = new QWidget(&window);
    ReaderHoverRegions& regions = ReaderHoverRegions::of(model);
    EXPECT_EQ(&regions, &ReaderHoverRegions::of(model)) << "one per model";
    regions.watch(bar);
    regions.watch(card);
    window.show();

    enter(card);
    EXPECT_TRUE(model.overControls());
    // The card goes away under the pointer (its issue moved on).
    card->hide();
    EXPECT_FALSE(model.overControls()) << "a hidden region no longer holds the chrome up";

    card->show();
    // Enter and leave can overlap when the pointer passes from one region to the next. With a
    // single flag, the bar's late leave would clear the card's hover; the regions have to be
    // counted one by one.
    enter(bar);
    enter(card); // entered before the bar's leave arrived
    leave(bar);
    EXPECT_TRUE(model.overControls());
    // The card is destroyed while hovered and gets no leave from the test, so its destruction
    // alone must bring the count back to 0.
    delete card;
    EXPECT_FALSE(model.overControls());
    EXPECT_EQ(regions.hovered(), 0);
}

} // namespace
