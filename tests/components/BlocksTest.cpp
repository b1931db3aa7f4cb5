/*
 * Checks the shared building blocks one by one, without a service or a model behind them. The
 * layout rules are tested first as plain geometry, from sizes to positions, and then on real
 * widgets. The others are driven by synthetic events or setters and read back through getters for
 * colours, sizes, lines and visibility, so no picture is compared. Visibility is read after
 * show(), since Qt calls a child visible only when its parents are shown too. Colours come from
 * Palette, whose appearance is shared by the tests in the program.
 */
#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/FlowLayout.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/TextLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

QList<QSizeF> sizes(std::initializer_list<std::pair<qreal, qreal>> list) {
    QList<QSizeF> out;
    for (auto [w, h] : list)
        out << QSizeF(w, h);
    return out;
}

// A widget with a fixed ideal size, as a flow layout's child.
class Box final : public QWidget {
public:
    // The size is fixed at construction, so the positions expected in the tests do not depend on
    // fonts or style.
    Box(QSize size, QWidget* parent) : QWidget(parent), m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// The events are sent straight to the widget, without a real pointer. sendEvent() returns after
// they were handled, so the new look can be read at once.
void hover(QWidget* w, bool in) {
    if (in) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

} // namespace

TEST(FlowLayoutGeometry, BreaksLinesLikeWords) {
    // A case without a proposal has no width limit when measured.
    struct Case {
        const char* name;
        QList<QSizeF> children;
        qreal spacing;
        std::optional<qreal> proposal;
        QSizeF measured;
        QList<QPointF> placed; // in bounds of the proposal's width (or 1000) at (0, 0)
    };
    // Five children of 40 with gaps of 6 in 100: two take 86, a third would end at 132, so it
    // opens a new line. Three lines of 20 and two gaps make 72. With lines of 20, 30 and 10, each
    // takes the height of its tallest child: the third starts at 20 + 6 + 30 + 6 = 62. Without a
    // proposal the width is 30 + 4 + 50 + 4 = 88, the last gap included.
    const Case cases[] = {
        {"empty, proposed", {}, 6, 100, {100, 0}, {}},
        {"empty, unproposed", {}, 6, std::nullopt, {0, 0}, {}},
        {"five of 40 in 100",
         sizes({{40, 20}, {40, 20}, {40, 20}, {40, 20}, {40, 20}}),
         6,
         100,
         {100, 72},
         {{0, 0}, {46, 0}, {0, 26}, {46, 26}, {0, 52}}},
        {"lines of 20, 30, 10",
         sizes({{60, 20}, {60, 30}, {60, 10}}),
         6,
         100,
         {100, 72},
         {{0, 0}, {0, 26}, {0, 62}}},
        {"one line without a proposal counts a gap after the last",
         sizes({{30, 10}, {50, 12}}),
         4,
         std::nullopt,
         {88, 12},
         {{0, 0}, {34, 0}}},
        {"a child wider than the line stays alone and overflows",
         sizes({{20, 10}, {150, 10}, {20, 10}}),
         5,
         100,
         {100, 40},
         {{0, 0}, {0, 15}, {0, 30}}},
        {"a wide first child does not open an empty line",
         sizes({{150, 10}, {20, 10}}),
         5,
         100,
         {100, 25},
         {{0, 0}, {0, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlowLayout::measure(c.children, c.spacing, c.proposal), c.measured);
        // place() always needs a width, so an unproposed case gets 1000, more than its children
        // fill.
        const QRectF bounds(0, 0, c.proposal.value_or(1000), 500);
        EXPECT_EQ(FlowLayout::place(c.children, c.spacing, bounds), c.placed);
    }
}

TEST(FlowLayoutGeometry, PlacesWidgetsFromTheBoundsOrigin) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 6);
    QList<Box*> boxes;
    for (int i = 0; i < 5; ++i) {
        boxes << new Box({40, 20}, &host);
        flow->addWidget(boxes.back());
    }
    // The origin is added to each place: the second box starts at 10 + 40 + 6 = 56, the third
    // opens a line at 5 + 20 + 6 = 31. The height for a width leaves the origin out.
    flow->setGeometry(QRect(10, 5, 100, 200));
    EXPECT_EQ(boxes[0]->geometry(), QRect(10, 5, 40, 20));
    EXPECT_EQ(boxes[1]->geometry(), QRect(56, 5, 40, 20));
    EXPECT_EQ(boxes[2]->geometry(), QRect(10, 31, 40, 20));
    EXPECT_EQ(boxes[4]->geometry(), QRect(10, 57, 40, 20));
    EXPECT_EQ(flow->heightForWidth(100), 72);
    // Hidden children take no place.
    boxes[1]->hide();
    // The third box moves up into the second place at 40 + 6 = 46, without a double gap for the
    // hidden one.
    flow->setGeometry(QRect(0, 0, 100, 200));
    EXPECT_EQ(boxes[2]->geometry().topLeft(), QPoint(46, 0));
}

TEST(ChipLook, HoverOnlyChangesAnUnselectedChip) {
    // The appearance is not the chip's own but applies to the whole palette. The test ends by
    // setting dark, so later tests do not run in light.
    applyAppearance(u"light"_s);
    int clicks = 0;
    Chip off(u"Action"_s, std::nullopt, false, [&] { ++clicks; });
    Chip on(u"Drama"_s, u"star.fill"_s, true, [] {});
    EXPECT_EQ(off.fillColor(), Palette::surface());
    hover(&off, true);
    EXPECT_EQ(off.fillColor(), Palette::surface2());
    hover(&off, false);
    EXPECT_EQ(off.fillColor(), Palette::surface());
    EXPECT_EQ(off.strokeColor(), Palette::line());
    EXPECT_EQ(off.foregroundColor(), Palette::ink());

    // Kept from before the pointer enters, to show that hovering leaves a selected chip as it is.
    const QColor selected = on.fillColor();
    EXPECT_EQ(selected, Palette::accentSoft());
    hover(&on, true);
    EXPECT_EQ(on.fillColor(), selected);
    EXPECT_EQ(on.strokeColor(), Palette::accent());
    EXPECT_EQ(on.foregroundColor(), Palette::accent());

    // The icon adds its width and the gap; without it the title stands alone.
    Chip plain(u"Drama"_s, std::nullopt, true, [] {});
    // Both chips are selected and share a title, so the icon of 11 and its gap of 6 are the only
    // difference.
    EXPECT_EQ(on.sizeHint().width() - plain.sizeHint().width(), 11 + 6);

    // The chip is never shown and has no layout, so it needs a size of its own before its centre
    // can be clicked.
    off.resize(off.sizeHint());
    QTest::mouseClick(&off, Qt::LeftButton, {}, off.rect().center());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(off.isOn()); // the parent decides
    applyAppearance(u"dark"_s);
}

namespace {

// Whether the whole chip lies inside the row's visible part.
bool wholeInView(const ChipScroller& row, const QWidget* chip) {
    // Mapping to the viewport takes the scroll position into account. A chip cut off at either
    // edge does not count as in view.
    const QRect inViewport(chip->mapTo(row.viewport(), QPoint()), chip->size());
    return row.viewport()->rect().contains(inViewport);
}

} // namespace

TEST(ChipRow, TheSelectedChipIsScrolledIntoView) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* row = new ChipScroller;
    layout->addWidget(row);
    QList<Chip*> chips;
    for (int i = 0; i < 12; ++i) {
        auto* chip = new Chip(u"Section number "_s + QString::number(i), std::nullopt, i == 10, [] {});
        chips.append(chip);
        row->addChip(chip);
    }
    page.resize(320, 80);
    // When the row is shown, with the selection far to the right.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Scrolling may follow a moment after the window appears, so the position is polled instead of
    // read once. The first chip being out of view proves that the row really had to scroll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(*row, chips[10]); }));
    EXPECT_FALSE(wholeInView(*row, chips[0]));
    // When the selection changes.
    chips[10]->setOn(false);
    chips[1]->setOn(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(*row, chips[1]); }));
    // Shown again after it was scrolled elsewhere.
    page.hide();
    chips[1]->setOn(false);
    chips[11]->setOn(true);
    // The selection changed while the page was hidden, and the row is put back to its start, so
    // only showing it again can bring the last chip into view.
    row->horizontalScrollBar()->setValue(0);
    page.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(*row, chips[11]); }));
    // Still no scroll indicators.
    EXPECT_FALSE(row->horizontalScrollBar()->isVisible());
}

TEST(StateViewContent, ButtonNeedsBothActionAndRun) {
    struct Case {
        const char* name;
        std::optional<QString> action;
        bool run;
        bool button;
    };
    for (const Case& c :
         {Case{"both", u"Try again"_s, true, true}, Case{"title only", u"Try again"_s, false, false},
          Case{"run only", std::nullopt, true, false}}) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // The content lists symbol, title, text, action title, what to run and whether it is
        // loading. An empty function counts as nothing to run, so a button that would do nothing
        // is not offered.
        StateView view({u"wifi.slash"_s, u"Offline"_s, u"Check the connection."_s, c.action,
                        c.run ? std::function<void()>([&] { ++runs; }) : std::function<void()>(), false});
        view.show();
        EXPECT_EQ(view.button()->isVisible(), c.button);
        if (c.button) {
            EXPECT_EQ(view.button()->text(), u"Try again"_s);
            EXPECT_TRUE(view.button()->style().prominent);
            EXPECT_FALSE(view.button()->style().compact);
            view.button()->click();
            EXPECT_EQ(runs, 1);
        }
    }
}

TEST(StateViewContent, LoadingKeepsTheTextsAndEmptyTextIsHidden) {
    StateView view({u"tray.full"_s, u"Loading"_s, u"One moment."_s, u"Cancel"_s, [] {}, true});
    view.show();
    EXPECT_TRUE(view.showsSpinner());
    EXPECT_TRUE(view.titleLabel()->isVisible());
    EXPECT_TRUE(view.textLabel()->isVisible());
    EXPECT_TRUE(view.button()->isVisible());

    // The new content replaces all of the old on the same view: the spinner, the text and the
    // button's action do not carry over.
    view.setContent({u"tray.full"_s, u"Nothing here"_s, QString(), std::nullopt, {}, false});
    EXPECT_FALSE(view.showsSpinner());
    EXPECT_FALSE(view.textLabel()->isVisible());
    EXPECT_TRUE(view.titleLabel()->isVisible());
}

TEST(TitlesAndCards, EmptyNotesAndTitlesShowNothing) {
    PageTitle title(u"Library"_s, QString());
    title.show();
    EXPECT_FALSE(title.noteLabel()->isVisible());
    title.setNote(u"12 comics"_s);
    EXPECT_TRUE(title.noteLabel()->isVisible());

    // The title decides about the header: a note without one does not bring it up.
    SectionCard noHeader(QString(), u"a note without a title"_s);
    noHeader.show();
    EXPECT_FALSE(noHeader.showsHeader());
    SectionCard card(u"Storage"_s, QString());
    card.show();
    EXPECT_TRUE(card.showsHeader());
    EXPECT_FALSE(card.noteLabel()->isVisible());
}

TEST(TitlesAndCards, LongTitleIsCutToOneLine) {
    TextLabel label(u"A very long title that cannot fit in the little room it is given here"_s,
                    Palette::pageTitleFont(), Palette::Role::ink);
    // A label allows one line unless told otherwise; no limit was set here.
    const QStringList lines = label.linesForWidth(200);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().endsWith(u'\u2026'));
    EXPECT_TRUE(label.isElided(200));
    // One line at either width, cut at 200, so the height does not change with the width.
    EXPECT_EQ(label.heightForWidth(200), label.heightForWidth(2000));

    label.setMaxLines(2);
    EXPECT_EQ(label.linesForWidth(200).size(), 2);
    // Zero means no limit: the text wraps as often as it needs and nothing is cut.
    label.setMaxLines(0);
    EXPECT_GT(label.linesForWidth(200).size(), 2);
    EXPECT_FALSE(label.isElided(200));
}

// A label remembers its lines per width: a new text, font or line limit must
// show at a width it has already laid out.
TEST(TitlesAndCards, LinesFollowChangesAtWidthsAlreadyLaidOut) {
    const QString longText =
        u"A long description that takes several lines at a narrow width, and still two lines at a wide one, "
        u"since it goes on and on about the comic"_s;
    struct Case {
        const char* what;
        std::function<void(TextLabel&)> change;
    };
    // Each change has to alter the lines at all three widths. That is why the long text still
    // needs two lines at 640: otherwise a limit of one would change nothing there.
    const std::vector<Case> cases{
        {"text", [](TextLabel& l) { l.setText(u"Short"_s); }},
        {"font", [](TextLabel& l) { l.setTextFont(Palette::font(26)); }},
        {"line limit", [](TextLabel& l) { l.setMaxLines(1); }},
    };
    const std::vector<int> widths{120, 320, 640};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLabel label(longText, Palette::font(13), Palette::Role::ink);
        label.setMaxLines(0);
        std::vector<QStringList> before;
        for (int w : widths) {
            // This first pass fills the label's memory for every width, which the change below
            // must then make invalid.
            before.push_back(label.linesForWidth(w));
            EXPECT_EQ(label.heightForWidth(w), int(before.back().size()) * textLineHeight(label.textFont()));
        }
        c.change(label);
        for (size_t i = 0; i < widths.size(); ++i) {
            // Worked out afresh from the label's present text, font and limit, without going
            // through its remembered lines.
            const QStringList expected =
                elidedLines(label.text(), label.textFont(), widths[i], label.maxLines());
            // Makes sure the change matters at this width; if old and new lines were equal,
            // outdated ones would pass unnoticed.
            EXPECT_NE(expected, before[i]) << widths[i];
            EXPECT_EQ(label.linesForWidth(widths[i]).join(u'|'), expected.join(u'|')) << widths[i];
            EXPECT_EQ(label.heightForWidth(widths[i]),
                      int(expected.size()) * textLineHeight(label.textFont()));
        }
    }
}

TEST(ButtonLooks, PillSizesAndGhostMinimum) {
    const PillButtonStyle regular{false, false}, compact{false, true};
    EXPECT_EQ(regular.sizeFor(u"Save"_s).height(), 36);
    EXPECT_EQ(compact.sizeFor(u"Save"_s).height(), 28);
    EXPECT_DOUBLE_EQ(Palette::pixelSize(regular.font()), 13);
    EXPECT_DOUBLE_EQ(Palette::pixelSize(compact.font()), 12);
    // Only a lower bound, since the exact widths depend on the font in use.
    EXPECT_EQ(regular.sizeFor(u"Save"_s).width() - compact.sizeFor(u"Save"_s).width() >= 12, true);

    GhostButton ghost(u"xmark"_s, GhostButtonStyle{32, Palette::Role::ink});
    ghost.setSymbolSize(8);
    // A symbol of 8 is far smaller than the circle, so the style's 32 sets the size.
    EXPECT_EQ(ghost.sizeHint(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(ghost.circleOpacity(), 0.0);
    hover(&ghost, true);
    EXPECT_DOUBLE_EQ(ghost.circleOpacity(), 0.7);
    // The pointer is still over the button, so being pressed must win over the hover's 0.7.
    ghost.setDown(true);
    EXPECT_DOUBLE_EQ(ghost.circleOpacity(), 1.0);
}

TEST(ButtonLooks, DisabledProminentPillIgnoresClicks) {
    int clicks = 0;
    PillButton pill(u"Go"_s, PillButtonStyle{true, false});
    QObject::connect(&pill, &QAbstractButton::clicked, [&] { ++clicks; });
    pill.resize(pill.sizeHint());
    pill.setEnabled(false);
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.rect().center());
    EXPECT_EQ(clicks, 0);
    pill.setEnabled(true);
    // The same click at the same place now counts, so it was the disabled state that stopped the
    // first one.
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.rect().center());
    EXPECT_EQ(clicks, 1);
    // The capsule's corners are outside the hit area.
    QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(1, 1));
    // The point lies inside the widget's rectangle but not in the pill. In a capsule 36 high the
    // end is a circle of radius 18 around (18, 18), and (1, 1) is about 24 away from that.
    EXPECT_EQ(clicks, 1);
}
