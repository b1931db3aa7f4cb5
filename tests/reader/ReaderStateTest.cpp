// What a new model reads from the stored settings, and the values it derives
// from its fields.
#include "ReaderFixture.h"
#include "reader/model/ReaderSettings.h"
#include "service/Prefs.h"
#include "service/TextFunctions.h"

#include <QSettings>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Builds issues in memory and hands them to applyChapter, so a test sees the derived values
// without waiting for the service to answer.
class ReaderState : public test::ReaderFixture {
protected:
    // An issue of `count` pages whose addresses the demo does not serve.
    ChapterPages issue(int count, qint64 comicId = 9001) const {
        ChapterPages c;
        c.id = 77;
        // The same id the tests give to Prefs::setComicPaged: a preference stored for another
        // comic would not reach this issue.
        c.comicId = comicId;
        c.comicTitle = u"Harbour Lights"_s;
        // Says no more than the label does, so the model's title leaves it out: label 12 gives
        // "Issue 12 · page 3 of 24", with the name not repeated.
        c.title = u"Issue 12"_s;
        c.label = u"12"_s;
        for (int i = 0; i < count; ++i)
            c.pages.append(service->mediaUrl(u"/nothing/"_s + QString::number(i)));
        return c;
    }
};

struct StoredCase {
    const char* key;
    QVariant stored; // invalid: key absent
    // Returns a QVariant so that ints, bools and doubles fit one table; the enums are cast to int
    // for the same reason.
    std::function<QVariant(const ReaderModel&)> read;
    QVariant expected;
};

// Each row stores at most one key and builds a fresh model. A stored speed of 12 reads as 3, the
// default, while a stored column width of 5000 reads as 2400, the upper end. The trim row stores
// the text "true", which must still read as a bool.
TEST_F(ReaderState, StoredSettingsReadWithDefaultsAndClamps) {
    // A speed, fit or look out of its range is one the user never chose: it
    // reads as the default, not as the nearest end. The column width clamps.
    const std::vector<StoredCase> cases{
        {ReaderSettings::kScrollLevel, -4, [](auto& m) { return QVariant(m.speed()); }, 3},
        {ReaderSettings::kScrollLevel, 12, [](auto& m) { return QVariant(m.speed()); }, 3},
        {ReaderSettings::kScrollLevel, 9, [](auto& m) { return QVariant(m.speed()); }, 9},
        {ReaderSettings::kFit, 3, [](auto& m) { return QVariant(int(m.fit())); }, 0},
        {ReaderSettings::kFit, -1, [](auto& m) { return QVariant(int(m.fit())); }, 0},
        {ReaderSettings::kFilter, 10, [](auto& m) { return QVariant(m.look()); }, 0},
        {ReaderSettings::kFilter, 9, [](auto& m) { return QVariant(m.look()); }, 9},
        {ReaderSettings::kScrollLevel, {}, [](auto& m) { return QVariant(m.speed()); }, 3},
        {ReaderSettings::kColumn, 300, [](auto& m) { return QVariant(m.columnMax()); }, 480},
        {ReaderSettings::kColumn, 5000, [](auto& m) { return QVariant(m.columnMax()); }, 2400},
        {ReaderSettings::kColumn, {}, [](auto& m) { return QVariant(m.columnMax()); }, 1100},
        {ReaderSettings::kBrightness, {}, [](auto& m) { return QVariant(m.brightness()); }, -1.0},
        {ReaderSettings::kBrightness, 0.7, [](auto& m) { return QVariant(m.brightness()); }, 0.7},
        {ReaderSettings::kRail, {}, [](auto& m) { return QVariant(m.showRail()); }, true},
        {ReaderSettings::kRail, false, [](auto& m) { return QVariant(m.showRail()); }, false},
        {ReaderSettings::kSpreads, false, [](auto& m) { return QVariant(m.spreadsOn()); }, false},
        {ReaderSettings::kSpreads, {}, [](auto& m) { return QVariant(m.spreadsOn()); }, true},
        {ReaderSettings::kFilter, 4, [](auto& m) { return QVariant(m.look()); }, 4},
        {ReaderSettings::kCrop, u"true"_s, [](auto& m) { return QVariant(m.trim()); }, true},
        {ReaderSettings::kFit, 2, [](auto& m) { return QVariant(int(m.fit())); }, 2},
        {ReaderSettings::kBackground, 1, [](auto& m) { return QVariant(int(m.background())); }, 1},
        {ReaderSettings::kComments, true, [](auto& m) { return QVariant(m.showComments()); }, true},
        {ReaderSettings::kRailBottom, true, [](auto& m) { return QVariant(m.railBottom()); }, true},
        {ReaderSettings::kColumnFill, true, [](auto& m) { return QVariant(m.columnFill()); }, true},
    };
    for (const StoredCase& c : cases) {
        // Only this row's key may be set, or a value from the row before would hide a default.
        QSettings().clear();
        // A row with {} holds an invalid QVariant. Skipping setValue leaves the key absent, which
        // is what the default is tested against.
        if (c.stored.isValid())
            QSettings().setValue(QString::fromLatin1(c.key), c.stored);
        // Built after the value is stored, because the stored settings are read for a new model.
        ReaderModel model({api.get(), downloads.get(), images.get(), &clock, &awake, [] { return true; }});
        EXPECT_EQ(c.read(model), c.expected) << c.key << " stored as " << c.stored.toString().toStdString();
    }
}

// Building a model has no effect outside it: no timer waits on the clock, the screen is not kept
// awake and no chapter is asked for until start().
TEST_F(ReaderState, AModelStartsNothingBeforeStart) {
    ReaderModel& model = makeModel();
    EXPECT_TRUE(model.loading());
    EXPECT_EQ(model.title(), u"Opening…"_s);
    EXPECT_EQ(model.pageLabel(), u"– / –"_s);
    EXPECT_EQ(clock.pending(), 0);
    EXPECT_FALSE(awake.held());
    // Waits before counting, so that a request sent a little late would still be seen.
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(requestsOf(u"chapter"_s), 0);
}

// One model takes several issues in turn, so each text must be worked out afresh from the latest
// issue, with nothing left over from the one before.
TEST_F(ReaderState, TitleAndPositionTexts) {
    ReaderModel& model = makeModel();
    ChapterPages plain = issue(24);
    model.applyChapter(plain, 3);
    EXPECT_EQ(model.title(), u"Issue \u206812\u2069 · page 3 of 24"_s);
    EXPECT_EQ(model.pageLabel(), u"3 / 24"_s);

    ChapterPages named = issue(24);
    named.title = u"The Lighthouse Keeper"_s;
    // Saved pages count from 1 like the page opened below, so 5 here is the page on show and
    // brings the star into the title.
    named.savedPages = {5};
    named.downloaded = true;
    model.applyChapter(named, 5);
    EXPECT_EQ(
        model.title(),
        u"Issue \u206812\u2069 · \u2068The Lighthouse Keeper\u2069 · page 5 of 24 · Downloaded · ★ saved"_s);

    ChapterPages unlabelled = issue(24);
    // With no label the word "Issue" goes too, and the title alone leads the line.
    unlabelled.label.clear();
    unlabelled.title = u"Prologue"_s;
    model.applyChapter(unlabelled, 1);
    EXPECT_EQ(model.title(), u"\u2068Prologue\u2069 · page 1 of 24"_s);

    // The service's label and title keep their own direction in our line.
    ChapterPages evil = issue(24);
    evil.label = u"\u202e12"_s;
    evil.title = u"\u202eevil.exe"_s;
    model.applyChapter(evil, 1);
    EXPECT_EQ(model.title(), u"Issue "_s + bidiIsolated(evil.label) + u" · "_s + bidiIsolated(evil.title) +
                                 u" · page 1 of 24"_s);
}

// Page index 0 stands alone as the cover and the rest go in twos. Six pages give {0}, {1, 2}, {3,
// 4}, {5}: the last page is alone when no partner is left.
TEST_F(ReaderState, SpreadsPairPagesAfterTheCover) {
    const std::vector<std::pair<int, QList<QList<int>>>> cases{
        {5, {{0}, {1, 2}, {3, 4}}},
        {6, {{0}, {1, 2}, {3, 4}, {5}}},
        {2, {{0}, {1}}},
    };
    Prefs::setComicPaged(true, 9001);
    for (const auto& [count, spreads] : cases) {
        ReaderModel& model = makeModel();
        // Spreads need a stage at least 1000 points wide that is not taller than it is wide; 1400
        // by 900 meets both.
        model.setStageSize(1400, 900);
        model.applyChapter(issue(count), 1);
        EXPECT_EQ(model.spreads(), spreads) << count << " pages";
    }
}

// Page 2 is index 1, which lies in the spread {1, 2}. The current index becomes the spread's last,
// 2, while the label counts from 1 and names both pages, "2–3 / 10".
TEST_F(ReaderState, PagedOpenLandsOnTheLastPageOfTheSpread) {
    Prefs::setComicPaged(true, 9001);
    ReaderModel& model = makeModel();
    model.setStageSize(1400, 900);
    model.applyChapter(issue(10), 2);
    EXPECT_EQ(model.current(), 2);
    EXPECT_EQ(model.pageLabel(), u"2–3 / 10"_s);
    EXPECT_EQ(model.positionText(), u"pages 2–3 of 10"_s);
    // Only the column has to scroll to the opening page; in paged mode no jump is left waiting.
    EXPECT_FALSE(model.pendingJump());

    // Narrower than 1000 points: single pages, current stays on its page.
    model.setStageSize(999, 600);
    EXPECT_FALSE(model.spreadsShown());
    // Ten pages make ten groups of one, so the groups are still there when spreads are not shown.
    EXPECT_EQ(model.spreads().size(), 10);
    EXPECT_EQ(model.current(), 2);
    // Wide enough at 1200, so it is the height of 1300 alone that rules spreads out here.
    model.setStageSize(1200, 1300);
    EXPECT_FALSE(model.spreadsShown()) << "taller than wide";
}

// Pages count from 1 and indexes from 0: page 7 is index 6. Zero and negative pages open the
// first, and page 40 of 24 opens the last, index 23.
TEST_F(ReaderState, RequestedPageIsClampedIntoTheIssue) {
    const std::vector<std::pair<qint64, int>> cases{{0, 0}, {-3, 0}, {1, 0}, {7, 6}, {40, 23}};
    for (const auto& [page, index] : cases) {
        ReaderModel& model = makeModel();
        model.applyChapter(issue(24), page);
        EXPECT_EQ(model.current(), index) << "page " << page;
        // pendingJump() is an optional, so this also fails when no jump is waiting.
        EXPECT_EQ(model.pendingJump(), index) << "the column scrolls there";
    }
}

// A feature needs an issue as well as the service's flag: with the flags set and the user signed
// in, page text is still off until applyChapter.
TEST_F(ReaderState, FeaturesNeedAnIssueReadOnline) {
    QJsonObject flags{{u"page_text"_s, true}, {u"community"_s, true}, {u"saved_pages"_s, true}};
    service->setFlags(flags);
    signIn();
    ReaderModel& model = makeModel();
    EXPECT_FALSE(model.hasPageText()) << "no issue yet";
    model.applyChapter(issue(4), 1);
    EXPECT_TRUE(model.hasPageText());
    EXPECT_TRUE(model.hasCommunity());
    // The one feature asked about here whose flag was left out of the set above and which does not
    // default to on.
    EXPECT_FALSE(model.hasPageReports());
    EXPECT_TRUE(model.canSavePages());
    EXPECT_TRUE(model.commentsEnabled()) << "the comments flag defaults to on";

    ChapterPages copy = issue(4);
    // The flags and the sign-in stay as they were, so the downloaded copy alone turns the features
    // off. It wins even over the issue's own commentsEnabled.
    copy.downloaded = true;
    copy.commentsEnabled = true;
    model.applyChapter(copy, 1);
    EXPECT_FALSE(model.hasPageText());
    EXPECT_FALSE(model.hasCommunity());
    EXPECT_FALSE(model.canSavePages());
    EXPECT_FALSE(model.commentsEnabled());
}

struct WidthCase {
    bool paged;
    double stageWidth;
    std::optional<double> columnWidth; // a registered column view
    double ratio;
    int expected;
};

// The width in points is limited first, then multiplied by the screen's ratio, then raised to 800
// if it is less. Paged at 1400 and ratio 2, half the stage is 700 points, so 1400 pixels. Paged at
// 200, half is 100, raised to 320 points, doubled to 640 and raised to 800.
TEST_F(ReaderState, ImageWidthFollowsTheViewAndTheScreen) {
    const std::vector<WidthCase> cases{
        {false, 0, 1100, 2, 2200}, // a screen at twice the pixels
        {false, 0, 1100, 1, 1100},
        {false, 0, 300, 1, 800},              // never below 800
        {false, 0, 3000, 2, 2200},            // the column stops at 1100 points
        {false, 1500, std::nullopt, 1, 1100}, // no column: the stage
        {true, 1400, std::nullopt, 1, 800},   // two pages of 700 points each
        {true, 200, std::nullopt, 2, 800},    // at least 320 points
        {true, 1400, std::nullopt, 2, 1400},
    };
    for (const WidthCase& c : cases) {
        Prefs::setComicPaged(c.paged, 9001);
        ReaderModel& model = makeModel();
        test::FakeColumn column;
        column.width = c.columnWidth.value_or(0);
        // Without a registered column the width must come from the stage: 1500 points, held to the
        // column's 1100.
        if (c.columnWidth)
            model.setColumn(&column, &column);
        window.ratio = c.ratio;
        model.setStageSize(c.stageWidth, 900);
        model.applyChapter(issue(8), 1);
        EXPECT_EQ(model.imageWidth(), c.expected)
            << (c.paged ? "paged " : "column ") << c.stageWidth << " x" << c.ratio;
        // The model belongs to the fixture and outlives `column`, which ends with this pass of the
        // loop, so it must let go of the pointers first.
        model.setColumn(nullptr, nullptr);
    }
}

// The width is cut to whole points and kept between 240 and the column's maximum: 100.7 gives 240,
// 900.9 gives 900 and 2000 gives 1100.
TEST_F(ReaderState, ColumnWidth) {
    ReaderModel& model = makeModel();
    EXPECT_EQ(model.columnWidth(100.7), 240);
    EXPECT_EQ(model.columnWidth(900.9), 900);
    EXPECT_EQ(model.columnWidth(2000), 1100);
    // Stored before the second model is made, since the first has already read its settings. In
    // fill mode the 1100 limit no longer applies.
    QSettings().setValue(QString::fromLatin1(ReaderSettings::kColumnFill), true);
    ReaderModel& filling = makeModel();
    EXPECT_EQ(filling.columnWidth(2000), 2000);
}

} // namespace
