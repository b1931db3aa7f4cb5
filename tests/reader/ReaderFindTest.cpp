// Find in the dialogue of an issue: the rules a reader relies on while typing.
#include "reader/model/ReaderFind.h"
#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Sample text with its pages inserted out of order. Pages 2 and 10 are both there because an order
// by text instead of number would put 10 first.
PageText dialogue() {
    PageText text;
    text.status = u"ready"_s;
    text.pages.insert(10, {Bubble{u"The café is closed."_s, {}, false}});
    text.pages.insert(
        2, {Bubble{u"Salt & iron, that's the rule."_s, {}, false}, Bubble{u"KRAKA-BOOM"_s, {}, true}});
    text.pages.insert(1, {Bubble{u"Boomerang!"_s, {}, false}, Bubble{u"Who's there?"_s, {}, false}});
    // "é" written as e and a combining accent.
    text.pages.insert(11, {Bubble{u"Une cafe\u0301 noir"_s, {}, false}});
    return text;
}

// Reduces hits to their ids, which join the page number and the bubble's place on that page,
// counted from 0.
QStringList ids(const QList<ReaderFindHit>& hits) {
    QStringList out;
    for (const ReaderFindHit& h : hits)
        out << h.id;
    return out;
}

} // namespace

TEST(ReaderFind, Matching) {
    const PageText text = dialogue();
    ReaderFind find;
    find.setText(&text);
    struct Case {
        const char* name;
        QString query;
        QStringList hits;
    };
    // At least two letters are needed, counted after trimming and composing, so e with a combining
    // accent is still one. "th" occurs twice in 2-0, yet a bubble is listed once. "cafe" misses
    // page 11 although those four letters stand there, because the accent belongs to the last of
    // them.
    const std::vector<Case> cases{
        {"one letter", u"b"_s, {}},
        {"one letter between spaces", u"   o  "_s, {}},
        {"one accented letter in two code points", u"e\u0301"_s, {}},
        {"two letters search", u"th"_s, {u"1-1"_s, u"2-0"_s, u"10-0"_s}},
        {"capitals find lower case, inside words, sound effects too", u"BOOM"_s, {u"1-0"_s, u"2-1"_s}},
        {"trimmed of spaces and line breaks", u" \n rule \t"_s, {u"2-0"_s}},
        {"an accent still counts", u"cafe"_s, {}},
        {"composed finds decomposed and back", u"café"_s, {u"10-0"_s, u"11-0"_s}},
        {"no match", u"lighthouse"_s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(find.find(c.query)), c.hits) << c.name;

    const QList<ReaderFindHit> hits = find.find(u"rule"_s);
    ASSERT_EQ(hits.size(), 1);
    // The hit carries the page, the bubble's index and its text as written, not a folded form used
    // for matching.
    EXPECT_EQ(hits[0], (ReaderFindHit{u"2-0"_s, 2, 0, u"Salt & iron, that's the rule."_s}));
}

TEST(ReaderFind, PagesInNumericOrderAndAtMost200Hits) {
    PageText text;
    // 300 bubbles match and 200 are kept: all of pages 4 and 12, none of 30. Page 30 goes in
    // first, so cutting before sorting would show.
    for (int page : {30, 4, 12}) {
        QList<Bubble> bubbles;
        for (int i = 0; i < 100; ++i)
            bubbles.append(Bubble{u"Hold the lantern higher "_s + QString::number(i), {}, false});
        text.pages.insert(page, bubbles);
    }
    const QList<ReaderFindHit> hits = ReaderFind::find(&text, u"lantern"_s);
    ASSERT_EQ(hits.size(), ReaderFind::kMaxHits);
    EXPECT_EQ(hits.first().id, u"4-0"_s);
    EXPECT_EQ(hits[99].id, u"4-99"_s);
    EXPECT_EQ(hits[100].id, u"12-0"_s);
    EXPECT_EQ(hits.last().id, u"12-99"_s);
}

TEST(ReaderFind, NothingBeforeTheTextArrives) {
    ReaderFind find;
    EXPECT_TRUE(find.find(u"the"_s).isEmpty());
    EXPECT_TRUE(ReaderFind::find(nullptr, u"the"_s).isEmpty());
    const PageText text = dialogue();
    find.setText(&text);
    EXPECT_FALSE(find.find(u"the"_s).isEmpty());
    // Taking the text away must empty the results again, even for a query that has just found
    // something.
    find.setText(nullptr);
    EXPECT_TRUE(find.find(u"the"_s).isEmpty());
}
