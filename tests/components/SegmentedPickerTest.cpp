// Segments share the track: equal while every title fits, by title length
// once one would not, always tiling the track end to end.
#include "components/SegmentedPicker.h"
#include "components/Palette.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

TEST(SegmentedPickerLayout, EveryTitleGetsRoomAtEachWidth) {
    struct Case {
        const char* name;
        QStringList titles;
        int width;
        // Whether equal shares still hold every title. At 288 pixels four short titles fit in
        // equal shares, while three do not once one of them is long.
        bool equal;
    };
    const QList<Case> cases = {
        {"wide, equal", {u"Off"_s, u"Shake"_s, u"Shake + thump"_s}, 600, true},
        {"narrow, a long last title", {u"Off"_s, u"Shake"_s, u"Shake + thump"_s}, 288, false},
        {"short titles stay equal", {u"Never"_s, u"15 min"_s, u"30 min"_s, u"1 hour"_s}, 288, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentedPicker picker(c.titles);
        picker.resize(c.width, picker.sizeHint().height());
        picker.show();
        // The first segment's left edge gives the inset of the track. The same distance is
        // expected between neighbours and after the last segment.
        int x = picker.segment(0)->geometry().left();
        EXPECT_GT(x, 0);
        for (int i = 0; i < picker.count(); ++i) {
            QAbstractButton* segment = picker.segment(i);
            SCOPED_TRACE(segment->text().toStdString());
            EXPECT_EQ(segment->geometry().left(), x);
            // QRect's right edge is the last pixel inside, hence the 1. With an inset of 3 and a
            // width of 100, the segment covers 3 to 102 and the next must start at 106.
            x = segment->geometry().right() + 1 + (picker.segment(0)->geometry().left());
            // The title with room at both ends.
            const QFontMetrics metrics(Palette::font(12.5, QFont::DemiBold));
            // The font has to match the one the segments are drawn with, or the measured titles
            // mean nothing. The 16 is 8 pixels on either side.
            EXPECT_GE(segment->width(), metrics.horizontalAdvance(segment->text()) + 16);
            if (c.equal) {
                // Widths are whole pixels, so an even split can leave a remainder: 590 over three
                // segments leaves 2 to hand out. The difference must stay below the number of
                // segments.
                EXPECT_LT(std::abs(segment->width() - picker.segment(0)->width()), picker.count());
            }
        }
        // The last segment ends where the track's inset begins.
        EXPECT_EQ(picker.width() - picker.segment(picker.count() - 1)->geometry().right() - 1,
                  picker.segment(0)->geometry().left());
        if (!c.equal) {
            EXPECT_GT(picker.segment(2)->width(), picker.segment(0)->width());
        }
    }
}

TEST(SegmentedPickerKeys, ArrowsChooseAsRadioButtonsDo) {
    struct Case {
        const char* name;
        int start; // the focused and chosen segment; -1: the first focused, none chosen
        Qt::Key key;
        Qt::LayoutDirection direction;
        int chosen; // -1: nothing picked
    };
    const QList<Case> cases = {
        {"right", 0, Qt::Key_Right, Qt::LeftToRight, 1},
        {"down", 0, Qt::Key_Down, Qt::LeftToRight, 1},
        {"left", 2, Qt::Key_Left, Qt::LeftToRight, 1},
        {"up", 2, Qt::Key_Up, Qt::LeftToRight, 1},
        {"no wrap at the end", 2, Qt::Key_Right, Qt::LeftToRight, -1},
        {"no wrap at the start", 0, Qt::Key_Up, Qt::LeftToRight, -1},
        {"right to left", 0, Qt::Key_Left, Qt::RightToLeft, 1},
        {"from none chosen", -1, Qt::Key_Down, Qt::LeftToRight, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentedPicker picker({u"One"_s, u"Two"_s, u"Three"_s});
        picker.setLayoutDirection(c.direction);
        picker.resize(300, picker.sizeHint().height());
        picker.show();
        // Keyboard focus is only reported for the active window, so the test waits for that before
        // it sends a key.
        QApplication::setActiveWindow(&picker);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        // Set before the signal is connected, so the list holds only what the key press causes.
        picker.setCurrent(c.start);
        // A start of -1 leaves nothing chosen but still focuses segment 0. The key then moves on
        // from the focused segment, which is why that case ends on 1.
        QAbstractButton* focused = picker.segment(std::max(0, c.start));
        focused->setFocus(Qt::TabFocusReason);
        QList<int> picked;
        QObject::connect(&picker, &SegmentedPicker::picked, &picker, [&picked](int i) { picked.append(i); });
        QTest::keyClick(focused, c.key);
        if (c.chosen < 0) {
            EXPECT_TRUE(picked.isEmpty());
            // At either end the key changes nothing: no signal, the same choice and the same
            // focus.
            EXPECT_EQ(picker.current(), c.start);
            EXPECT_EQ(QApplication::focusWidget(), focused);
        } else {
            // One key press must give exactly one signal, and the choice, the checked state and
            // the focus must all move together.
            EXPECT_EQ(picked, QList<int>{c.chosen});
            EXPECT_EQ(picker.current(), c.chosen);
            EXPECT_TRUE(picker.segment(c.chosen)->isChecked());
            EXPECT_EQ(QApplication::focusWidget(), picker.segment(c.chosen));
        }
    }
}
