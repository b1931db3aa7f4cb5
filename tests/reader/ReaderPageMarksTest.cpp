// The marks the service's data lays over a page and the smart auto-scroll
// speed, from the numbers a reader meets.
#include "reader/model/ReaderPageMarks.h"
#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;
namespace M = ReaderPageMarks;

namespace {

void expectBox(const Box& got, const Box& want, const std::string& what) {
    EXPECT_NEAR(got.l, want.l, 1e-9) << what;
    EXPECT_NEAR(got.t, want.t, 1e-9) << what;
    EXPECT_NEAR(got.r, want.r, 1e-9) << what;
    EXPECT_NEAR(got.b, want.b, 1e-9) << what;
}

} // namespace

TEST(ReaderPageMarks, ClearTextAndTheRingOfAFoundBubble) {
    PageText text;
    text.pages.insert(3, {Bubble{u"no box"_s, std::nullopt, false},
                          Bubble{u"Hello"_s, Box{0.1, 0.1, 0.3, 0.2}, false},
                          Bubble{u"BOOM"_s, Box{0.5, 0.5, 0.7, 0.6}, true}});
    text.pages.insert(4, {Bubble{u"KRAK"_s, Box{0.1, 0.1, 0.2, 0.2}, true}});

    EXPECT_TRUE(M::pageOverlays(&text, nullptr, 3, false, std::nullopt).isEmpty());
    EXPECT_TRUE(M::pageOverlays(nullptr, nullptr, 3, true, M::Highlight{3, 1}).isEmpty());

    const ReaderOverlayItems clear = M::pageOverlays(&text, nullptr, 3, true, std::nullopt);
    ASSERT_EQ(clear.size(), 1) << "a sound effect and a bubble without a box get none";
    EXPECT_EQ(clear[0],
              (ReaderOverlayItem{ReaderOverlayKind::clear, Box{0.1, 0.1, 0.3, 0.2}, u"Hello"_s, 0}));
    EXPECT_TRUE(M::pageOverlays(&text, nullptr, 4, true, std::nullopt).isEmpty()) << "all sound effects";

    // The index counts every bubble of the page, the box-less one too.
    const ReaderOverlayItems ring = M::pageOverlays(&text, nullptr, 3, true, M::Highlight{3, 2});
    ASSERT_EQ(ring.size(), 2);
    EXPECT_EQ(ring[1], (ReaderOverlayItem{ReaderOverlayKind::ring, Box{0.5, 0.5, 0.7, 0.6}, QString(), 0}));
    EXPECT_TRUE(M::pageOverlays(&text, nullptr, 3, false, M::Highlight{3, 0}).isEmpty()) << "no box, no ring";
    EXPECT_TRUE(M::pageOverlays(&text, nullptr, 4, false, M::Highlight{3, 0}).isEmpty()) << "another page";
    // Clear then ring for one bubble.
    const ReaderOverlayItems both = M::pageOverlays(&text, nullptr, 3, true, M::Highlight{3, 1});
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].kind, ReaderOverlayKind::clear);
    EXPECT_EQ(both[1].kind, ReaderOverlayKind::ring);
}

TEST(ReaderPageMarks, CommentBadgesSitInTheirPanelsCorner) {
    PageText text;
    text.panels.insert(2, {Box{0, 0, 0.5, 0.5}, Box{0.1, 0.2, 0.25, 0.24}});
    ReaderExtras extras;
    extras.comments.insert(2, {{3, 5}, {0, 2}, {1, 7}});

    const ReaderOverlayItems badges = M::pageOverlays(&text, &extras, 2, false, std::nullopt);
    ASSERT_EQ(badges.size(), 3);
    struct Want {
        Box box;
        QString text;
        int tag;
    };
    const Want want[] = {
        {Box{0.8, 0, 1, 0.07}, u"💬 2"_s, 0},   // the whole page
        {Box{0.3, 0, 0.5, 0.07}, u"💬 7"_s, 1}, // panel 1
        {Box{0.8, 0, 1, 0.07}, u"💬 5"_s, 3},   // panel 3 has no box: the page's corner
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(badges[i].kind, ReaderOverlayKind::badge);
        expectBox(badges[i].box, want[i].box, std::to_string(i));
        EXPECT_EQ(badges[i].text, want[i].text);
        EXPECT_EQ(badges[i].tag, want[i].tag);
    }
    // A badge never reaches left of or below a small panel.
    expectBox(M::badgeBox(Box{0.1, 0.2, 0.25, 0.24}), Box{0.1, 0.2, 0.25, 0.24}, "small panel");
    // Bubbles come before the badges; without text every badge is on the page.
    text.pages.insert(2, {Bubble{u"Hi"_s, Box{0.1, 0.1, 0.2, 0.2}, false}});
    const ReaderOverlayItems mixed = M::pageOverlays(&text, &extras, 2, true, std::nullopt);
    ASSERT_EQ(mixed.size(), 4);
    EXPECT_EQ(mixed[0].kind, ReaderOverlayKind::clear);
    const ReaderOverlayItems bare = M::pageOverlays(nullptr, &extras, 2, true, std::nullopt);
    ASSERT_EQ(bare.size(), 3);
    expectBox(bare[1].box, Box{0.8, 0, 1, 0.07}, "no text");
    EXPECT_TRUE(M::pageOverlays(&text, &extras, 5, false, std::nullopt).isEmpty());
}

TEST(ReaderPageMarks, SmartSpeedFromTheWordsInTheReadingBand) {
    struct Words {
        int words;
        double factor;
    };
    for (const Words& w : {Words{0, 1.2}, Words{1, 1.0}, Words{2, 1.0}, Words{3, 0.995}, Words{10, 0.75},
                           Words{18, 0.47}, Words{19, 0.45}, Words{30, 0.45}})
        EXPECT_NEAR(M::factorForWords(w.words), w.factor, 1e-9) << w.words;

    EXPECT_EQ(M::words(u"  Salt and\tiron,\n that's  the rule. "_s), 6);
    EXPECT_EQ(M::words(u"   "_s), 0);

    // Page 1 from 0 to 1000, page 2 from 1000 to 2000; the band is 270..630.
    PageText text;
    text.pages.insert(
        1, {Bubble{u"one two three four five six seven eight nine ten"_s, Box{0, 0.3, 1, 0.4}, false},
            Bubble{u"BOOM BOOM BOOM"_s, Box{0, 0.35, 1, 0.4}, true},
            Bubble{u"far below the band"_s, Box{0, 0.8, 1, 0.9}, false},
            Bubble{u"no box at all"_s, std::nullopt, false}});
    text.pages.insert(2, {Bubble{u"next page words"_s, Box{0, 0, 1, 0.1}, false}});
    const QList<M::BandPage> column{{1, 0, 1000}, {2, 1000, 1000}};
    EXPECT_NEAR(M::smartFactor(text, column, 270, 630), 0.75, 1e-9) << "ten words, effects not counted";
    // A bubble only touching the band counts (its bottom at the band's top).
    EXPECT_NEAR(M::smartFactor(text, column, 400, 760), 0.75, 1e-9);
    // Nothing said in the band: faster.
    EXPECT_NEAR(M::smartFactor(text, column, 500, 700), 1.2, 1e-9);
    // No page in the band at all: unchanged.
    EXPECT_NEAR(M::smartFactor(text, {{1, 3000, 1000}}, 270, 630), 1.0, 1e-9);
}
