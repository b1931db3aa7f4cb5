// Panel-by-panel reading as pure rules: where the view zooms, the caption,
// where steps and clicks lead, the picking of a new panel order, and where a
// character tag goes. The numbers are the ones a reader meets on real pages.
#include "reader/model/ReaderPanelGeometry.h"
#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;
namespace G = ReaderPanelGeometry;
using Kind = ReaderPanelState::Mode::Kind;

namespace {

// Compares edge by edge with a tolerance of 1e-9, because the expected boxes come out of sums such
// as 0.3 + 0.025 that doubles can't hold exactly. `what` names the table row when one of the four
// checks fails.
void expectBox(const Box& got, const Box& want, const std::string& what) {
    EXPECT_NEAR(got.l, want.l, 1e-9) << what;
    EXPECT_NEAR(got.t, want.t, 1e-9) << what;
    EXPECT_NEAR(got.r, want.r, 1e-9) << what;
    EXPECT_NEAR(got.b, want.b, 1e-9) << what;
}

// Page 4 has three panels, page 5 two, page 6 none listed, page 7 an empty list.
PageText sampleText() {
    // Panels and bubbles are held in separate maps, both keyed by a page number that counts from
    // 1, so a page can have one without the other: page 4 has panels but no bubbles.
    PageText text;
    text.status = u"ready"_s;
    // Box edges are left, top, right and bottom as fractions of the page. Page 4 leaves gaps
    // between its panels (0.3 to 0.32 down, 0.5 to 0.52 across) and nothing below 0.7, which gives
    // the picking test a place outside all three.
    text.panels.insert(4, {Box{0, 0, 1, 0.3}, Box{0, 0.32, 0.5, 0.7}, Box{0.52, 0.32, 1, 0.7}});
    text.panels.insert(5, {Box{0, 0, 1, 0.5}, Box{0, 0.5, 1, 1}});
    // An empty list is not the same map entry as a missing one. Both have to behave as a page of
    // one panel, so pages 6 and 7 are tested side by side.
    text.panels.insert(7, {});
    text.pages.insert(5, {Bubble{u"Hello there"_s, Box{0.1, 0.1, 0.3, 0.2}, false},
                          Bubble{u"BOOM"_s, Box{0.2, 0.6, 0.4, 0.7}, true},
                          Bubble{u"KRAK"_s, Box{0.6, 0.7, 0.7, 0.74}, true}});
    return text;
}

// The page counts from 1 but the panel from 0: panelsAt(4, 2) is the third and last panel of page
// 4. The fourth field is the picked order, left empty here.
ReaderPanelState panelsAt(int page, int panel) {
    return ReaderPanelState{ReaderPanelState::Mode::panels(), page, panel, {}, {}};
}

} // namespace

// The fallback is the same for each state that names no usable box: the whole page. Page 4 has
// indexes 0 to 2, so index 3 must fall back too instead of reading past the list.
TEST(ReaderPanelGeometry, ZoomTargets) {
    const PageText text = sampleText();
    struct Case {
        const char* name;
        std::optional<ReaderPanelState> state;
        Box want;
    };
    // A bubble is widened by 0.025 on each side and then cut at the page. Left 0.01 - 0.025 falls
    // below 0 and becomes 0, top 0.5 becomes 0.475, right 0.3 becomes 0.325, and bottom 0.98 +
    // 0.025 passes 1 and becomes 1.
    const Bubble edgeBubble{u"Hi"_s, Box{0.01, 0.5, 0.3, 0.98}, false};
    const Bubble noBox{u"Hi"_s, std::nullopt, false};
    const std::vector<Case> cases{
        {"no state", std::nullopt, Box::wholePage()},
        {"second panel", panelsAt(4, 1), Box{0, 0.32, 0.5, 0.7}},
        {"panel past the list", panelsAt(4, 3), Box::wholePage()},
        {"page without a list", panelsAt(6, 0), Box::wholePage()},
        {"page with an empty list", panelsAt(7, 0), Box::wholePage()},
        {"fix mode", ReaderPanelState{ReaderPanelState::Mode::fix(), 4, 1, {}, {}}, Box::wholePage()},
        {"bubble widened and cut at the page",
         ReaderPanelState{ReaderPanelState::Mode::onBubble(edgeBubble), 4, 0, {}, {}},
         Box{0, 0.475, 0.325, 1}},
        {"bubble without a box", ReaderPanelState{ReaderPanelState::Mode::onBubble(noBox), 4, 0, {}, {}},
         Box::wholePage()},
    };
    // An empty optional is handed over as a null pointer, which stands for panel reading being
    // off.
    for (const Case& c : cases)
        expectBox(G::zoomTarget(c.state ? &*c.state : nullptr, &text), c.want, c.name);
    // Without any text a page is one panel.
    const ReaderPanelState first = panelsAt(4, 0);
    expectBox(G::zoomTarget(&first, nullptr), Box::wholePage(), "no text");
}

// The caption is chosen by rank: nothing when the mode is off, then a note, then the loading text
// while there is no picture, then the text of the mode. The focus key packs the position into one
// string, so two positions can be compared by comparing strings.
TEST(ReaderPanelGeometry, CaptionsAndFocusKeys) {
    const PageText text = sampleText();
    ReaderPanelState fix{ReaderPanelState::Mode::fix(), 4, 0, {}, {}};
    ReaderPanelState picked = fix;
    // Two picks on a page of three panels give "2 of 3 panels": the total comes from the page's
    // panel list, the count from the picks.
    picked.fixOrder = {2, 1};
    ReaderPanelState noted = panelsAt(4, 0);
    noted.note = u"This page didn’t load."_s;
    // Page 9 is not in the sample text at all. The bubble caption needs only the page number and
    // the page count, so it must still come out whole.
    const ReaderPanelState bubble{ReaderPanelState::Mode::onBubble(Bubble{u"x"_s, {}, false}), 9, 0, {}, {}};
    struct Case {
        const char* name;
        std::optional<ReaderPanelState> state;
        bool picture;
        const PageText* text;
        QString want;
    };
    const std::vector<Case> cases{
        {"off", std::nullopt, true, &text, u""_s},
        {"note first", noted, true, &text, u"This page didn’t load."_s},
        {"no picture yet", panelsAt(4, 0), false, &text, u"Loading…"_s},
        {"panels", panelsAt(4, 2), true, &text, u"Page 4 of 12 · panel 3 of 3"_s},
        {"page without panels counts as one", panelsAt(6, 0), true, &text, u"Page 6 of 12 · panel 1 of 1"_s},
        {"no text at all", panelsAt(6, 0), true, nullptr, u"Page 6 of 12 · panel 1 of 1"_s},
        {"fix, nothing picked", fix, true, &text,
         u"Click the panels in the order they should be read. Click the first panel."_s},
        {"fix, two picked", picked, true, &text, u"2 of 3 panels"_s},
        {"bubble", bubble, true, &text, u"Page 9 of 12 · click anywhere to close"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::caption(c.state ? &*c.state : nullptr, c.picture, 12, c.text), c.want) << c.name;

    EXPECT_EQ(G::focusKey(nullptr, 3), u""_s);
    // The key reads page, panel index, mode, then the number passed in. The mode part is 0 for the
    // tour, 1 for a bubble and 2 for fix mode. A last part of -1 is written as it stands; the
    // model's own key ends that way while it has no picture.
    const ReaderPanelState tour = panelsAt(4, 2);
    EXPECT_EQ(G::focusKey(&tour, 3), u"4|2|0|3"_s);
    EXPECT_EQ(G::focusKey(&bubble, -1), u"9|0|1|-1"_s);
    EXPECT_EQ(G::focusKey(&fix, 3), u"4|0|2|3"_s);
}

// A step only works out where to go and moves nothing itself. A default Step means stay put, which
// is how fix mode, a backward step in bubble mode and a backward step from page 1 answer.
TEST(ReaderPanelGeometry, StepsWithinAndAcrossPages) {
    const PageText text = sampleText();
    using S = G::Step;
    struct Case {
        const char* name;
        ReaderPanelState state;
        int delta;
        S want;
    };
    const ReaderPanelState fix{ReaderPanelState::Mode::fix(), 4, 1, {}, {}};
    const ReaderPanelState bubble{ReaderPanelState::Mode::onBubble(Bubble{u"x"_s, {}, false}), 4, 0, {}, {}};
    // Going back onto a page lands on its last panel, so the target index depends on the other
    // page's list: page 4 has three panels and gives index 2, while page 6 has none listed and
    // gives 0. A step that leaves keeps the page and panel it started from, as 12 and 0 show.
    const std::vector<Case> cases{
        {"next panel", panelsAt(4, 0), 1, {S::Kind::within, 4, 1}},
        {"past the last panel of a page", panelsAt(4, 2), 1, {S::Kind::page, 5, 0}},
        {"back from page 5 lands on page 4's last panel", panelsAt(5, 0), -1, {S::Kind::page, 4, 2}},
        {"back from the first page does nothing", panelsAt(1, 0), -1, {}},
        {"a page without panels is one", panelsAt(6, 0), 1, {S::Kind::page, 7, 0}},
        {"back onto a page without panels", panelsAt(7, 0), -1, {S::Kind::page, 6, 0}},
        {"past the end of the issue leaves", panelsAt(12, 0), 1, {S::Kind::leave, 12, 0}},
        {"fix mode does not step", fix, 1, {}},
        {"bubble: forward leaves", bubble, 1, {S::Kind::leave, 4, 0}},
        {"bubble: back does nothing", bubble, -1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::step(c.state, &text, 12, c.delta), c.want) << c.name;
}

TEST(ReaderPanelGeometry, PickingANewPanelOrder) {
    const QList<Box> three = sampleText().panels.value(4);
    // Takes the panel's number as a reader counts it, from 1, hence the n - 1. The centre is used
    // so that the point lies clear of the edges, which have a row of their own.
    const auto inside = [&](int n) {
        const Box& b = three[n - 1];
        return std::optional<QPointF>(QPointF((b.l + b.r) / 2, (b.t + b.b) / 2));
    };
    // Lies in the gap between the two lower panels and also below them, since they end at 0.7.
    const std::optional<QPointF> outside = QPointF(0.51, 0.9);
    struct Case {
        const char* name;
        QList<int> order;
        std::optional<QPointF> point;
        std::optional<QList<int>> want;
    };
    // The two kinds of empty answer differ. No value means the click changes nothing, while an
    // empty list means the picks are thrown away and begin again. With {2} picked an outside click
    // gives no value; with {2, 1, 3} it gives the empty list.
    const std::vector<Case> cases{
        {"first pick", {}, inside(2), QList<int>{2}},
        {"second pick", {2}, inside(1), QList<int>{2, 1}},
        {"last pick", {2, 1}, inside(3), QList<int>{2, 1, 3}},
        {"a panel picked again changes nothing", {2, 1}, inside(2), std::nullopt},
        {"outside halfway through changes nothing", {2}, outside, std::nullopt},
        {"outside with all picked starts over", {2, 1, 3}, outside, QList<int>{}},
        {"outside with none picked starts over", {}, outside, QList<int>{}},
        {"off the page counts as outside", {2}, std::nullopt, std::nullopt},
        {"on a panel's edge", {}, QPointF(0.5, 0.5), QList<int>{2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::fixClick(three, c.order, c.point), c.want) << c.name;

    // Picked 2, 1 and 3: box 1 reads 2, box 2 reads 1, box 3 reads 3.
    const ReaderPanelState state{ReaderPanelState::Mode::fix(), 4, 0, {2, 1, 3}, {}};
    const PageText text = sampleText();
    const ReaderOverlayItems marks = G::fixMarks(state, &text);
    // Each panel adds an outline and then its label, so three panels make six marks. The pairs
    // follow the page's own panel order, not the picked one: the label of panel n sits at index 2n
    // - 1.
    ASSERT_EQ(marks.size(), 6);
    QStringList labels;
    for (qsizetype i = 0; i < marks.size(); i += 2) {
        EXPECT_EQ(marks[i].kind, ReaderOverlayKind::outline);
        EXPECT_EQ(marks[i + 1].kind, ReaderOverlayKind::label);
        EXPECT_EQ(marks[i].box, three[i / 2]);
        labels << marks[i + 1].text;
    }
    EXPECT_EQ(labels, (QStringList{u"2"_s, u"1"_s, u"3"_s}));
    ReaderPanelState partly = state;
    partly.fixOrder = {3};
    // With only panel 3 picked, the label of panel 1 (index 1) is still a question mark, and the
    // label of panel 3 (index 5) is 1 because it was picked first.
    EXPECT_EQ(G::fixMarks(partly, &text)[1].text, u"?"_s);
    EXPECT_EQ(G::fixMarks(partly, &text)[5].text, u"1"_s);
    // The panel the keyboard is on gets a ring over the rest; none past the end.
    for (const auto& [focus, ring] : {std::pair{2, true}, std::pair{0, false}, std::pair{4, false}}) {
        // The keyboard focus counts from 1, as the picks do: 2 rings the box at index 1. Zero
        // means no panel, and 4 is past the third one, so neither adds a seventh mark.
        partly.fixFocus = focus;
        const ReaderOverlayItems focused = G::fixMarks(partly, &text);
        ASSERT_EQ(focused.size(), ring ? 7 : 6) << focus;
        if (ring) {
            EXPECT_EQ(focused.last().kind, ReaderOverlayKind::ring);
            EXPECT_EQ(focused.last().box, three[1]);
        }
    }
    // Outside fix mode there is nothing to mark, even on a page with panels.
    EXPECT_TRUE(G::fixMarks(panelsAt(4, 0), &text).isEmpty());
}

// A bubble counts only if it is flagged as a sound effect and its centre lies in the panel shown.
// The result is 2 when one of them is taller than 0.06, 1 when there are only smaller ones, and 0
// without any.
TEST(ReaderPanelGeometry, SoundEffectsInThePanelShakeIt) {
    const PageText text = sampleText();
    // Page 5: a tall BOOM (0.1 high) centred in panel 2, a small KRAK (0.04) also there.
    EXPECT_EQ(G::shakeAmount(panelsAt(5, 0), &text), 0) << "no sound effect in the first panel";
    EXPECT_EQ(G::shakeAmount(panelsAt(5, 1), &text), 2) << "one taller than 0.06";
    PageText small = text;
    // Removes BOOM and leaves KRAK, which is 0.74 - 0.7 = 0.04 high and so gives the weaker shake.
    small.pages[5].removeAt(1);
    EXPECT_EQ(G::shakeAmount(panelsAt(5, 1), &small), 1);
    // A centre on the panel's edge counts as inside.
    PageText edge;
    edge.panels.insert(1, {Box{0, 0, 1, 0.5}});
    // The centre lies at (0.45 + 0.55) / 2 = 0.5, exactly the panel's bottom edge. At 0.1 high it
    // counts as a tall one, so the result is 2 and not just above zero.
    edge.pages.insert(1, {Bubble{u"THUD"_s, Box{0.4, 0.45, 0.6, 0.55}, true}});
    EXPECT_EQ(G::shakeAmount(panelsAt(1, 0), &edge), 2);
    EXPECT_EQ(G::shakeAmount(panelsAt(5, 1), nullptr), 0);
}

TEST(ReaderPanelGeometry, WhereATagGoes) {
    PageText text;
    // The two panels touch at x = 0.5, so a point there lies in both and the order of the list has
    // to decide.
    text.panels.insert(3, {Box{0.1, 0.1, 0.5, 0.5}, Box{0.5, 0.1, 0.9, 0.5}});
    struct Case {
        const char* name;
        std::optional<QPointF> point;
        Box box;
        QString note;
    };
    // A point on the page but in no panel gets an area reaching 0.15 to each side and 0.1 up and
    // down, cut at the page. For (0.9, 0.95) that is 0.75 to 1.05 across and 0.85 to 1.05 down,
    // both cut to 1.
    const std::vector<Case> cases{
        {"no point: the page", std::nullopt, Box::wholePage(), u"Tags this page."_s},
        {"a point left of the page", QPointF(-0.2, 0.3), Box::wholePage(), u"Tags this page."_s},
        {"inside a panel", QPointF(0.7, 0.3), Box{0.5, 0.1, 0.9, 0.5}, u"Tags the panel you clicked."_s},
        {"the shared edge: the first panel", QPointF(0.5, 0.3), Box{0.1, 0.1, 0.5, 0.5},
         u"Tags the panel you clicked."_s},
        {"near the bottom right", QPointF(0.9, 0.95), Box{0.75, 0.85, 1, 1}, u"Tags the area you clicked."_s},
        {"near the top left", QPointF(0.05, 0.02), Box{0, 0, 0.2, 0.12}, u"Tags the area you clicked."_s},
    };
    for (const Case& c : cases) {
        const G::TagRegion region = G::tagRegion(&text, 3, c.point);
        expectBox(region.box, c.box, c.name);
        EXPECT_EQ(region.note, c.note) << c.name;
    }
    // What is sent for a region: thousandths of the page, cut at its edges.
    EXPECT_EQ((Box{0.1, 0.2, 0.4, 0.35}).clamped(), u"[100,200,300,150]"_s);
    // The sent form is left, top, width and height, and the cut comes before the size is taken.
    // Top 0.9 and bottom 1.3 become 0.9 and 1, so the height is 100 and not 400.
    EXPECT_EQ((Box{-0.1, 0.9, 1.2, 1.3}).clamped(), u"[0,900,1000,100]"_s);
}

TEST(ReaderPanelGeometry, DoubleClickOnABubble) {
    PageText text;
    text.pages.insert(2, {Bubble{u"no box"_s, std::nullopt, false},
                          Bubble{u"first"_s, Box{0.1, 0.1, 0.3, 0.2}, false},
                          Bubble{u"second"_s, Box{0.25, 0.1, 0.5, 0.2}, true}});
    // The answer is an index into the page's bubble list. The one without a box can't be hit but
    // still takes up index 0, so the first bubble with a box is 1.
    EXPECT_EQ(G::bubbleAt(text, 2, QPointF(0.2, 0.15)), 1);
    EXPECT_EQ(G::bubbleAt(text, 2, QPointF(0.28, 0.15)), 1) << "the first of two that hold it";
    // The point is 0.02 past both the right edge (0.5) and the bottom edge (0.2), inside the
    // margin.
    EXPECT_EQ(G::bubbleAt(text, 2, QPointF(0.52, 0.22)), 2) << "within 0.03 of a sound effect";
    EXPECT_EQ(G::bubbleAt(text, 2, QPointF(0.6, 0.5)), std::nullopt);
    // Page 3 has no bubbles listed, which gives no value, the same answer as a miss.
    EXPECT_EQ(G::bubbleAt(text, 3, QPointF(0.2, 0.15)), std::nullopt);
}
