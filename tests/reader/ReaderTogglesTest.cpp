// The reader's switches: rail, settings panel, spreads, the column's width
// and zoom, each stored as it changes.
#include "NavigationFixture.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

class Toggles : public test::NavigationFixture {
protected:
    // Reads the store itself, not the model's field, so a test proves the change was written. An
    // absent key gives an invalid QVariant.
    static QVariant stored(const char* key) { return QSettings().value(QString::fromLatin1(key)); }
};

// The rows share one model and build on each other. The fourth gives no width and only turns fill
// off, so it must still find the 1300 set by the third.
TEST_F(Toggles, TheColumnWidthStaysWithinItsRange) {
    ReaderModel& model = makeReader();
    attachColumn(model, 3, 1000);
    struct Case {
        // An empty optional leaves that half of the setting as it is.
        std::optional<int> width;
        std::optional<bool> fill;
        int columnMax;
        bool columnFill;
    };
    const std::vector<Case> cases{
        {300, std::nullopt, 480, false},    {5000, std::nullopt, 2400, false}, {1300, true, 1300, true},
        {std::nullopt, false, 1300, false}, {480, std::nullopt, 480, false},
    };
    for (const Case& c : cases) {
        // The counter runs on through all the rows, so each is measured from its own start: one
        // call, one new layout, even when both values change.
        const int relayouts = column.relayouts;
        model.setColumn(c.width, c.fill);
        EXPECT_EQ(model.columnMax(), c.columnMax);
        EXPECT_EQ(stored(ReaderSettings::kColumn).toInt(), c.columnMax);
        EXPECT_EQ(model.columnFill(), c.columnFill);
        EXPECT_EQ(column.relayouts, relayouts + 1) << "the column is laid out again";
    }
}

// A step is 100 points. In fill mode it starts from the width on screen, so 1500 steps down to
// 1400, and 1500.7 loses its fraction and steps up to 1600. Otherwise it starts from the set
// width: 800 gives 700 although the view is 1500 wide. Step 0 goes back to 1100, and the ends 480
// and 2400 hold.
TEST_F(Toggles, ZoomingTheColumnChangesItsWidthAndLeavesFill) {
    ReaderModel& model = makeReader();
    attachColumn(model, 3, 1000);
    struct Case {
        int width;
        bool fill;
        double view;
        int step;
        int expected;
    };
    const std::vector<Case> cases{
        {2400, false, 2600, +1, 2400}, {1100, true, 1500, -1, 1400}, {1100, true, 1500.7, +1, 1600},
        {1300, true, 1500, 0, 1100},   {800, false, 1500, -1, 700},  {480, false, 1500, -1, 480},
    };
    for (const Case& c : cases) {
        model.setColumn(c.width, c.fill);
        column.width = c.view;
        model.zoomStep(c.step);
        EXPECT_EQ(model.columnMax(), c.expected) << c.width << " " << c.fill << " " << c.step;
        EXPECT_FALSE(model.columnFill());
    }
    // Without a column, fill mode starts from the usual width.
    model.setColumn(std::nullopt, true);
    // With the second pointer null the width on screen, still 1500, is not used, nor is the 480
    // from the last row: 1100 plus 100 gives 1200.
    model.setColumn(&column, nullptr);
    model.zoomStep(+1);
    EXPECT_EQ(model.columnMax(), 1200);
}

// Each step multiplies by 1.25, so three steps up give 1.953 and one back gives 1.5625. Steps are
// made with the visible area, while step 0 returns to exactly 1 with the whole document.
TEST_F(Toggles, ZoomingPagesStepsTheMagnification) {
    ReaderModel& model = openPaged(issueOf(1));
    for (int i = 0; i < 3; ++i)
        model.zoomStep(+1);
    EXPECT_NEAR(zoom.zoom, 1.953, 0.001);
    EXPECT_EQ(zoom.zooms.back().second, zoom.visible);
    model.zoomStep(-1);
    EXPECT_NEAR(zoom.zoom, 1.5625, 0.001);
    model.zoomStep(0);
    EXPECT_EQ(zoom.zoom, 1);
    EXPECT_EQ(zoom.zooms.back().second, zoom.document);
    // With a focus present, step 0 goes to the focus zoom in place of the whole document.
    zoom.focus = true;
    model.zoomStep(0);
    EXPECT_EQ(zoom.focusZooms, 1) << "back to the focus when there is one";
}

// Index 4 is the last page of the spread {3, 4}, so it stays current both when the spread is split
// and when it is joined again.
TEST_F(Toggles, SpreadsRegroupInPagedModeAndKeepThePage) {
    ReaderModel& model = openPaged(issueOf(1));
    model.goToIndex(4, false);
    ASSERT_EQ(model.spreads()[model.spreadContaining(4)], (QList<int>{3, 4}));
    model.toggleSpreads(false);
    EXPECT_FALSE(stored(ReaderSettings::kSpreads).toBool());
    EXPECT_EQ(model.spreads()[model.spreadContaining(4)], QList<int>{4});
    EXPECT_EQ(model.current(), 4);
    model.toggleSpreads(true);
    EXPECT_EQ(model.spreads()[model.spreadContaining(4)], (QList<int>{3, 4}));
    EXPECT_EQ(model.current(), 4);

    model.goToIndex(5, false);
    model.toggleSpreads(false);
    EXPECT_EQ(model.current(), 6) << "page 5 showed as the spread [5, 6]; its last page stays";
}

TEST_F(Toggles, InTheColumnSpreadsAreOnlyStored) {
    ReaderModel& model = openColumn(issueOf(1));
    // A copy taken before the switch, to show that the column's grouping is left alone while the
    // setting itself changes.
    const QList<QList<int>> spreads = model.spreads();
    model.toggleSpreads(false);
    EXPECT_FALSE(model.spreadsOn());
    EXPECT_FALSE(stored(ReaderSettings::kSpreads).toBool());
    EXPECT_EQ(model.spreads(), spreads);
}

TEST_F(Toggles, RailCommentsAndSettings) {
    ReaderModel& model = openColumn(issueOf(1));
    model.toggleRail();
    EXPECT_FALSE(model.showRail());
    EXPECT_FALSE(stored(ReaderSettings::kRail).toBool());
    model.toggleRail();
    EXPECT_TRUE(stored(ReaderSettings::kRail).toBool());

    // Hidden first, so that the chrome seen below can only come from opening the panel.
    model.setChrome(false);
    // Moves the clock on, so that the input time checked below has to be a new one.
    advance(5'000);
    model.toggleSettings();
    EXPECT_TRUE(model.settingsOpen());
    EXPECT_TRUE(model.chrome()) << "opening the panel shows the chrome";
    EXPECT_EQ(model.lastInputMs(), clock.monotonicMs());
    advance(10'000);
    EXPECT_TRUE(model.chrome()) << "and keeps it up";
    model.toggleSettings();
    EXPECT_FALSE(model.settingsOpen());
    EXPECT_FALSE(stored("reader_settings_open").isValid()) << "never stored";
}

} // namespace
