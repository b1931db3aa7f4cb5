// The callback bundles the page views get, and the frame-timer animation.
#include "ReaderFixture.h"
#include "reader/model/ReaderTween.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

using ReaderEventBundles = test::ReaderFixture;

TEST_F(ReaderEventBundles, OneBundlePerPresentation) {
    ReaderModel& model = makeModel();
    // Addresses are compared, not contents: asking twice gives the same bundle, while the column
    // shares its bundle with neither of the others.
    EXPECT_EQ(&model.pagedEvents(), &model.pagedEvents());
    EXPECT_NE(&model.columnEvents(), &model.panelEvents());
    EXPECT_NE(&model.columnEvents(), &model.pagedEvents());

    const ReaderEvents& panel = model.panelEvents();
    EXPECT_TRUE(panel.immediate);
    EXPECT_TRUE(panel.activity);
    // A bundle leaves out what its presentation does not offer, so a view cannot count on every
    // callback being set.
    EXPECT_FALSE(panel.retry);
    EXPECT_FALSE(panel.badge);
    EXPECT_FALSE(panel.doubleClick);
    EXPECT_FALSE(panel.menu);
    const ReaderEvents& column = model.columnEvents();
    EXPECT_FALSE(column.immediate);
    EXPECT_FALSE(column.turn);
    EXPECT_TRUE(column.retry);
    EXPECT_TRUE(column.badge);
}

TEST_F(ReaderEventBundles, ActivityAndRetryReachTheModel) {
    const demo::DemoIssue& issue = issueOf(1);
    ReaderModel& model = makeModel();
    ASSERT_TRUE(open(model, issue.id));
    // Moved on first, so that the recorded input time cannot be confused with a starting value of
    // 0.
    clock.advance(5'000);
    model.columnEvents().activity();
    EXPECT_EQ(model.lastInputMs(), 5'000);

    // A failed page asks again on a click.
    const auto page = model.pages()[0];
    // The first load must be over before the failure is staged, or its late result could overwrite
    // the state set by hand below.
    ASSERT_TRUE(waitFor([&] { return !page->loading; }));
    page->setImage({});
    page->setFailed(true);
    model.pagedEvents().retry(*page);
    // The retry clears the failure before it returns, while the picture itself arrives later and
    // has to be waited for.
    EXPECT_FALSE(page->failed());
    ASSERT_TRUE(waitFor([&] { return page->hasImage(); }));
    EXPECT_FALSE(page->failed());
}

TEST_F(ReaderEventBundles, BadgeOpensThatPanelsComments) {
    ReaderModel& model = makeModel();
    // Made on its own, because a model without an issue has no page to pass. The badge must then
    // do nothing.
    ReaderPage loose(3, QString(), QString());
    model.columnEvents().badge(loose, 2);
    EXPECT_FALSE(model.showComments()) << "no issue open";

    const demo::DemoIssue& issue = issueOf(1);
    ASSERT_TRUE(open(model, issue.id));
    ASSERT_FALSE(model.showComments());
    // The list counts from 0 and the comments from 1, so entry 3 opens page 4. The panel number
    // goes through unchanged.
    model.columnEvents().badge(*model.pages()[3], 2);
    EXPECT_TRUE(model.showComments());
    EXPECT_EQ(model.comments().page(), 4);
    EXPECT_EQ(model.comments().panel(), 2);
}

TEST(ReaderTween, EasesAndEndsExactlyAtOne) {
    // The values follow 2t² up to the middle and its mirror image after it: 2 x 0.0625 = 0.125 at
    // 0.25, and 1 - 0.125 = 0.875 at 0.75.
    const std::vector<std::pair<double, double>> eased{
        {0, 0}, {0.25, 0.125}, {0.5, 0.5}, {0.75, 0.875}, {1, 1}};
    for (const auto& [t, expected] : eased)
        EXPECT_DOUBLE_EQ(ReaderTween::ease(t), expected) << t;

    test::ManualClock clock;
    ReaderTween tween(clock);
    QList<double> seen;
    // The length is in seconds, so 120 ms is half of it, where the eased value is 0.5 as well.
    tween.start([&](double p) { seen.append(p); }, 0.24);
    EXPECT_TRUE(seen.isEmpty()) << "never at once";
    clock.advance(120);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_DOUBLE_EQ(seen.last(), 0.5);
    clock.advance(200);
    // The clock is now 80 ms past the end. The last value must be 1.0 itself, neither beyond it
    // nor just short of it.
    EXPECT_EQ(seen.last(), 1.0);
    EXPECT_FALSE(tween.running());
    const auto calls = seen.size();
    clock.advance(100);
    EXPECT_EQ(seen.size(), calls);
}

TEST(ReaderTween, ZeroDurationAndRestart) {
    test::ManualClock clock;
    ReaderTween tween(clock);
    QList<double> instant;
    // A length of zero must not end in a division by it: the callback gets a single 1.0 on the
    // first tick.
    tween.start([&](double p) { instant.append(p); }, 0);
    clock.advance(ReaderTween::kTickMs);
    EXPECT_EQ(instant, QList<double>{1.0});

    QList<double> first;
    QList<double> second;
    tween.start([&](double p) { first.append(p); }, 1);
    clock.advance(40);
    const auto firstCalls = first.size();
    // Replaces the running animation after 40 ms of its second. If that one still ran, the 500 ms
    // below would add to its list.
    tween.start([&](double p) { second.append(p); }, 0.1);
    clock.advance(500);
    EXPECT_EQ(first.size(), firstCalls) << "the replaced animation is not called again, not even with 1";
    EXPECT_EQ(second.last(), 1.0);
}

} // namespace
