// The stage and the root view: the background beside the pages, the
// dimming, the progress line, the opening, loading and error states, the
// chrome over the pages, and which bars, rails and panes the root view
// holds in each state; the screen starts and stops its model.

#include "reader/views/ReaderStage.h"
#include "ReaderViewFixture.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderRootView.h"
#include "reader/views/ReaderScreen.h"
#include "reader/views/ReaderSlidingChrome.h"
#include "reader/views/ReaderZoomScrollView.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace ludora::test {
namespace {

// A stand-in piece that tells what it was made as, of the size it asks for.
class Made final : public QWidget {
public:
    Made(QWidget* parent, const QString& name, QSize size) : QWidget(parent), m_size(size) {
        setObjectName(name);
    }
    // The tests' expected geometry rests on this fixed hint: a bar made as 600 by 56 has to come
    // out as 600 by 56 on the stage.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// The parent owns the piece, as with any child widget, so the factories below hand back a plain
// pointer. The default size serves pieces whose geometry no test reads.
QWidget* made(QWidget* parent, const QString& name, QSize size = {200, 40}) {
    return new Made(parent, name, size);
}

class ReaderStageTest : public ReaderViewFixture {
protected:
    // keep() takes ownership, so the stage goes in TearDown() and no test deletes it. sync() is
    // called by hand after show(), so that a test can read the state on the next line without
    // running the event loop.
    ReaderStage* stage(ReaderModel& model, ReaderParts parts = {}, QSize size = {1000, 700}) {
        ReaderStage* s = keep(new ReaderStage(model, std::move(parts), [this] { ++closed; }));
        s->resize(size);
        s->show();
        s->sync();
        return s;
    }
    // Counted by the callback the stage gets for leaving; one click on Back must make it exactly
    // 1.
    int closed = 0;
};

struct BackgroundCase {
    int setting;
    QColor colour;
};

class StageBackground : public ReaderStageTest, public ::testing::WithParamInterface<BackgroundCase> {};

// The setting is stored before the model and the stage are made, so both start out with it. The
// paged model shows a single page, which leaves room on both sides for the background.
TEST_P(StageBackground, FillsBesideThePages) {
    ReaderSettings::store(ReaderSettings::kBackground, GetParam().setting);
    ReaderModel& model = modelWithPages(3, true); // one 466-point page in the middle
    picture(*model.pages()[0], 1.5);
    ReaderStage* s = stage(model);
    const QImage shot = s->grab().toImage();
    // The page is as high as the stage, so its width is 700 / 1.5, about 466, and it spans roughly
    // x 267 to 733 of the 1000. At half height x 10 lies beside it and x 500 on it.
    EXPECT_EQ(QColor(shot.pixel(10, 350)).rgb(), GetParam().colour.rgb());
    EXPECT_EQ(QColor(shot.pixel(500, 350)).rgb(), QColor(200, 60, 60).rgb()); // the page
}

// Settings 0 to 2 have colours of their own; 7 lies outside them and must fall back to the black
// of 0.
INSTANTIATE_TEST_SUITE_P(Settings, StageBackground,
                         ::testing::Values(BackgroundCase{0, Qt::black},
                                           BackgroundCase{1, QColor(42, 45, 51)},
                                           BackgroundCase{2, Qt::white}, BackgroundCase{7, Qt::black}));

// The expected dim is 1 - brightness, held at 0.85 at most: 0.7 gives 0.3, while 0.1 would give
// 0.9 and is cut to 0.85. The negative setting -1 means no dimming, not a dim of 2.
struct DimCase {
    double brightness;
    double dim;
};

class StageDim : public ReaderStageTest, public ::testing::WithParamInterface<DimCase> {};

TEST_P(StageDim, FollowsTheBrightness) {
    ReaderSettings::store(ReaderSettings::kBrightness, GetParam().brightness);
    ReaderModel& model = modelWithPages(3);
    // The tolerance is needed because 1 - 0.7 in doubles is not exactly 0.3.
    EXPECT_NEAR(stage(model)->dimAmount(), GetParam().dim, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Settings, StageDim,
                         ::testing::Values(DimCase{-1, 0}, DimCase{1, 0}, DimCase{0.7, 0.3},
                                           DimCase{0.15, 0.85}, DimCase{0.1, 0.85}));

// The line is 3 high and sits on the bottom edge, so its top is 700 - 3 = 697. Its width is the
// share of the pages reached: page 1 of 1 fills all 1000, page 1 of 10 gives 1000 / 10 = 100.
TEST_F(ReaderStageTest, TheProgressLineGrowsInReadingDirection) {
    ReaderModel& one = modelWithPages(1);
    EXPECT_EQ(stage(one)->progressTarget(), QRectF(0, 697, 1000, 3));

    ReaderModel& ten = modelWithPages(10, false, 902);
    ReaderStage* s = stage(ten);
    EXPECT_EQ(s->progressTarget(), QRectF(0, 697, 100, 3));

    // 4242 is the comic id that issueWith() gives its issues, so this preference reaches the model
    // made next. It has to be stored before that model takes its issue.
    Prefs::setComicRightToLeft(true, 4242);
    ReaderModel& rtl = modelWithPages(10, true, 903);
    // Read from right to left, the same tenth is measured from the right edge: it starts at 1000 -
    // 100 = 900.
    EXPECT_EQ(stage(rtl)->progressTarget(), QRectF(900, 697, 100, 3));
}

// The stage is built over a model without an issue, and sync() is not called again after open().
// The change from opening to none must therefore reach the stage through the model itself.
TEST_F(ReaderStageTest, OpeningThenTheIssue) {
    ReaderModel& model = makeModel();
    ReaderStage* s = stage(model);
    EXPECT_EQ(s->state(), ReaderStage::State::opening);
    EXPECT_FALSE(s->column());
    EXPECT_FALSE(s->zoom());
    EXPECT_TRUE(s->progressTarget().isNull()); // nothing to measure yet
    ASSERT_TRUE(open(model, issueOf(1, true).id));
    EXPECT_EQ(s->state(), ReaderStage::State::none);
    EXPECT_TRUE(s->column());
}

TEST_F(ReaderStageTest, AnIssueThatIsLoadedAgainShowsThePill) {
    ReaderModel& model = modelWithPages(3); // installed, its load never finished
    // With pages already there the state is loading, unlike the empty model of the test before,
    // which gives opening.
    EXPECT_EQ(stage(model)->state(), ReaderStage::State::loading);
}

TEST_F(ReaderStageTest, AnIssueThatCannotOpenOffersBackAndTryAgain) {
    // One failure only: the first load meets it, and the retry further down goes through.
    service->fault(QStringLiteral("chapter"), demo::Fault::serverError(), 1);
    ReaderModel& model = makeModel();
    ReaderStage* s = stage(model);
    const demo::DemoIssue& issue = issueOf(1);
    // open() has to answer true even for an issue that fails; how it ended is read from the
    // stage's state.
    ASSERT_TRUE(open(model, issue.id));
    ASSERT_EQ(s->state(), ReaderStage::State::error);
    EXPECT_TRUE(s->errorBlock()->isVisibleTo(s));
    EXPECT_EQ(s->errorBlock()->message(), *model.error());
    EXPECT_FALSE(s->column() || s->zoom());

    // The retry loads asynchronously, so the state is waited for instead of being read straight
    // after the click.
    s->errorBlock()->retryButton()->click();
    EXPECT_TRUE(waitFor([&] { return s->state() == ReaderStage::State::none; }));
    EXPECT_FALSE(s->errorBlock()->isVisibleTo(s));

    // Once an issue is loaded, a later error is a toast, never this block.
    service->fault(QStringLiteral("chapter"), demo::Fault::serverError(), 1);
    model.refreshPages();
    // The check waits for the refresh to end, since a stage that is still loading would also
    // differ from the error state and prove nothing about the failure.
    waitFor([&] { return !model.loading(); });
    EXPECT_NE(s->state(), ReaderStage::State::error);
}

TEST_F(ReaderStageTest, BackStopsTheModelAndLeaves) {
    service->fault(QStringLiteral("chapter"), demo::Fault::serverError());
    ReaderModel& model = makeModel();
    ReaderStage* s = stage(model);
    ASSERT_TRUE(open(model, issueOf(1).id));
    // Back does two things that are checked apart: it stops the model, and it calls the callback
    // handed to the stage's constructor, once.
    s->errorBlock()->backButton()->click();
    EXPECT_FALSE(model.started());
    EXPECT_EQ(closed, 1);
}

// The panel flag is taken by reference and read anew at each panelShown call, so a test switches
// panel mode by changing its own variable and calling sync(). The settings piece asks for a height
// of 900, more than the 700 of the stage, so that the height limit comes into play.
ReaderParts chromeParts(bool& panel) {
    ReaderParts parts;
    parts.controlBar = [](ReaderModel&, QWidget* parent) {
        return made(parent, QStringLiteral("bar"), {600, 56});
    };
    parts.panelLayer = [](ReaderModel&, QWidget* parent) { return made(parent, QStringLiteral("panel")); };
    parts.panelShown = [&panel](const ReaderModel&) { return panel; };
    parts.settingsPanel = [](ReaderModel&, QWidget* parent) {
        return made(parent, QStringLiteral("settings"), {340, 900});
    };
    return parts;
}

TEST_F(ReaderStageTest, TheChromeFloatsOverThePagesAndPanelModeTakesItsPlace) {
    bool panel = false;
    ReaderModel& model = modelWithPages(3);
    ReaderStage* s = stage(model, chromeParts(panel));
    QWidget* bar = s->controlBar()->widget();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->objectName(), QStringLiteral("bar"));
    // The bar slides in, so its geometry is final only once progress() has reached 1.
    ASSERT_TRUE(waitFor([&] { return s->controlBar()->progress() == 1; }));
    // Centred means x = (1000 - 600) / 2 = 200, and the top is 700 - 18 - 56 = 626.
    EXPECT_EQ(bar->geometry(), QRect(200, 700 - 18 - 56, 600, 56)); // centred, 18 above the bottom

    model.setChrome(false);
    EXPECT_TRUE(waitFor([&] { return !s->controlBar()->widget(); })); // slid out, then gone

    model.setChrome(true);
    panel = true;
    // Changing the plain bool notifies nobody; without this call the stage would not know that
    // panel mode is on.
    s->sync();
    // The chrome was switched on just above, and still the bar is not shown: panel mode wins over
    // it and also takes the progress line away.
    EXPECT_FALSE(s->controlBar()->shown());
    EXPECT_TRUE(s->panelLayer()->widget());
    EXPECT_TRUE(s->progressTarget().isNull());
}

TEST_F(ReaderStageTest, TheSettingsPanelHangsAtTheTopRightNoTallerThanTheStageAllows) {
    bool panel = false;
    ReaderModel& model = modelWithPages(3);
    ReaderStage* s = stage(model, chromeParts(panel), {1000, 700});
    model.setSettingsOpen(true);
    QWidget* settings = s->settingsPanel()->widget();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(waitFor([&] { return s->settingsPanel()->progress() == 1; }));
    // The right edge keeps 14 from the stage's, so x = 1000 - 14 - 340 = 646. The height is 700 -
    // 40 = 660, as the 900 asked for does not fit.
    EXPECT_EQ(settings->geometry(), QRect(1000 - 14 - 340, 14, 340, 700 - 40));
    // Here 280 - 40 would leave 240, so the lower limit of 260 applies instead.
    s->resize(1000, 280); // never below 260
    EXPECT_EQ(settings->height(), 260);
}

// Root view ------------------------------------------------------------------

ReaderParts rootParts(bool& panel) {
    // Each factory writes the variant it was asked for into the object name, so a test can tell a
    // floating bar from an inline one, or a bottom rail from a left one, by reading objectName().
    ReaderParts parts;
    parts.topBar = [](ReaderModel&, bool floating, QWidget* parent) {
        return made(parent, floating ? QStringLiteral("floating") : QStringLiteral("inline"), {1000, 52});
    };
    parts.rail = [](ReaderModel&, bool bottom, QWidget* parent) {
        return made(parent, bottom ? QStringLiteral("bottom") : QStringLiteral("left"), {120, 120});
    };
    parts.commentsPane = [](ReaderModel&, QWidget* parent) {
        return made(parent, QStringLiteral("comments"), {360, 100});
    };
    parts.panelShown = [&panel](const ReaderModel&) { return panel; };
    return parts;
}

class ReaderRoot : public ReaderViewFixture {
protected:
    // Unlike stage(), this does not sync; tests that read geometry call settle() first. The leave
    // callback is empty because no test of this class leaves the reader.
    ReaderRootView* root(ReaderModel& model, ReaderParts parts) {
        ReaderRootView* r = keep(new ReaderRootView(model, std::move(parts), [] {}));
        r->resize(1200, 800);
        r->show();
        return r;
    }
    // Layouts settle from the event loop.
    static void settle(ReaderRootView* r) {
        // sync() comes first, so that the layout already holds the right pieces when activate()
        // places them at once.
        r->sync();
        r->layout()->activate();
    }
};

// The first three flags are the state that is set up, the last two the bars expected from it. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BarCase {
    const char* name;
    bool full;
    bool chrome;
    bool panel;
    bool inlineBar;
    bool floatingBar;
};

class RootBars : public ReaderRoot, public ::testing::WithParamInterface<BarCase> {};

TEST_P(RootBars, ShowWhereTheStateSays) {
    const BarCase c = GetParam();
    // A copy, because the case is const and rootParts() binds to a variable it can read later.
    bool panel = c.panel;
    ReaderModel& model = modelWithPages(3);
    ReaderRootView* r = root(model, rootParts(panel));
    // The model is told of full screen directly; the window itself keeps its 1200 by 800. The
    // chrome is set afterwards, so the case's value stands whatever the first call did to it.
    model.windowFullScreenChanged(c.full);
    model.setChrome(c.chrome);
    settle(r);
    // The two bars are checked differently: the inline one exists only while it is in use, whereas
    // the floating one always has a holder that says whether it is shown.
    EXPECT_EQ(r->inlineTopBar() != nullptr, c.inlineBar);
    EXPECT_EQ(r->floatingTopBar()->shown(), c.floatingBar);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bar on rows 0 to 51
    // has bottom 51 and the stage starts at 52. Without an inline bar the stage begins at the very
    // top, under a floating bar too.
    if (c.inlineBar)
        EXPECT_EQ(r->inlineTopBar()->geometry().bottom() + 1, r->stage().geometry().top());
    else
        EXPECT_EQ(r->stage().geometry().top(), 0);
}

// In a window the inline bar stays, in panel mode as well. In full screen it gives way to the
// floating bar, which needs the chrome to be on and panel mode to be off.
INSTANTIATE_TEST_SUITE_P(States, RootBars,
                         ::testing::Values(BarCase{"window", false, true, false, true, false},
                                           BarCase{"windowInPanelMode", false, true, true, true, false},
                                           BarCase{"fullScreen", true, true, false, false, true},
                                           BarCase{"fullScreenChromeHidden", true, false, false, false,
                                                   false},
                                           BarCase{"fullScreenInPanelMode", true, true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderRoot, NoRailOrCommentsWhileTheIssueOpens) {
    ReaderSettings::store(ReaderSettings::kComments, true);
    bool panel = false;
    ReaderModel& model = makeModel();
    ReaderRootView* r = root(model, rootParts(panel));
    // The model does ask for a rail, and comments are switched on in the settings, so it is the
    // lack of an issue alone that keeps both away here.
    EXPECT_TRUE(model.showRail());
    EXPECT_FALSE(r->rail());
    EXPECT_FALSE(r->commentsPane());
    // The issue goes to the model of the root view that already exists, which must then add the
    // rail and the pane by itself.
    issueWith(model, 3, false, 901);
    settle(r);
    ASSERT_TRUE(r->rail());
    EXPECT_EQ(r->railIdentity(), QStringLiteral("rail-901"));
    EXPECT_LT(r->rail()->geometry().right(), r->stage().geometry().left());
    ASSERT_TRUE(r->commentsPane());
    EXPECT_GT(r->commentsPane()->geometry().left(), r->stage().geometry().right());
}

TEST_F(ReaderRoot, AnotherIssueOrTheOtherSideGetsARailOfItsOwn) {
    bool panel = false;
    ReaderModel& model = modelWithPages(3);
    ReaderRootView* r = root(model, rootParts(panel));
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the old
    // rail was really deleted and not just taken out of the layout.
    QPointer<QWidget> first = r->rail();
    ASSERT_TRUE(first);
    issueWith(model, 3, false, 902);
    EXPECT_EQ(r->railIdentity(), QStringLiteral("rail-902"));
    // The identity changes at once, but the old rail need only be gone after pending events have
    // run.
    drainEvents();
    EXPECT_FALSE(first);
    ASSERT_TRUE(r->rail());

    ReaderSettings::store(ReaderSettings::kRailBottom, true);
    ReaderModel& bottom = modelWithPages(3, false, 903);
    ReaderRootView* b = root(bottom, rootParts(panel));
    settle(b);
    // The side is part of the identity, so a rail for the same issue at the other side counts as a
    // different one.
    EXPECT_EQ(b->railIdentity(), QStringLiteral("rail-b-903"));
    ASSERT_TRUE(b->rail());
    EXPECT_EQ(b->rail()->objectName(), QStringLiteral("bottom"));
    EXPECT_GT(b->rail()->geometry().top(), b->stage().geometry().bottom());
}

// Screen ---------------------------------------------------------------------

TEST_F(ReaderViewFixture, TheScreenStartsItsModelOnShowAndStopsItWhenItLeaves) {
    // Making the screen does not start the model; show() does. Both hide() and Esc stop it, and
    // Esc also calls the leave callback.
    ReaderServices services;
    services.api = api.get();
    services.downloads = downloads.get();
    services.images = images.get();
    services.clock = &clock;
    services.awake = &awake;
    int closes = 0;
    auto screen = std::make_unique<ReaderScreen>(ReaderRequest{1, issueOf(1).id, 1, -1}, services,
                                                 ReaderParts{}, [&] { ++closes; });
    screen->resize(1000, 700);
    EXPECT_FALSE(screen->model().started());
    screen->show();
    EXPECT_TRUE(screen->model().started());
    // With no parts given nothing takes room from the stage, so it has the full size of the
    // screen.
    EXPECT_EQ(screen->model().stageSize(), QSizeF(1000, 700));
    screen->hide();
    EXPECT_FALSE(screen->model().started());
    // Shown again because hide() already stopped the model, and Esc is to be tried on a reader in
    // use.
    screen->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the screen, the key arrives before the next line and needs neither focus
    // nor an active window.
    QCoreApplication::sendEvent(screen.get(), &esc);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(screen->model().started());
}

// Esc typed in a field of the reader is the field's: the reader stays and
// so does what was typed. Without a field, Esc still leaves.
TEST_F(ReaderViewFixture, EscInAFieldOfTheReaderLeavesTheReaderOpen) {
    ReaderServices services;
    services.api = api.get();
    services.downloads = downloads.get();
    services.images = images.get();
    services.clock = &clock;
    services.awake = &awake;
    int closes = 0;
    ReaderScreen screen(ReaderRequest{1, issueOf(1).id, 1, -1}, services, ReaderParts{}, [&] { ++closes; });
    screen.resize(1000, 700);
    auto* line = new QLineEdit(&screen);
    auto* plain = new QPlainTextEdit(&screen);
    auto* rich = new QTextEdit(&screen);
    screen.show();
    screen.activateWindow();
    // Keyboard focus takes effect only in an active window, so the fields could not get it before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    ASSERT_TRUE(waitFor([&] { return !screen.model().loading(); }));
    // The element type is spelled out because the three pointers have different types, from which
    // a braced list cannot deduce one.
    for (QWidget* field : std::initializer_list<QWidget*>{line, plain, rich}) {
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("draft"));
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(closes, 0) << field->metaObject()->className();
        EXPECT_TRUE(screen.model().started()) << field->metaObject()->className();
        // QLineEdit keeps its content in the property "text", the two multi-line editors in
        // "plainText". Comparing it shows that Esc neither closed the reader nor cleared the
        // field.
        EXPECT_EQ(field->property(qobject_cast<QLineEdit*>(field) ? "text" : "plainText").toString(),
                  QStringLiteral("draft"))
            << field->metaObject()->className();
    }
    // The last field still has the focus; it moves to the screen so that this Esc belongs to the
    // reader.
    screen.setFocus();
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(screen.model().started());
}

// The override cursor belongs to the whole application and is null while none is set, which counts
// as a visible pointer.
bool pointerHidden() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

// The window in or out of full screen, once the window system has said so.
void fullScreen(ReaderScreen& screen, bool on) {
    if (on)
        screen.showFullScreen();
    else
        screen.showNormal();
    // The wait is on the model's own flag, so on return the reader, and not just the window, knows
    // of the change. ASSERT_TRUE returns from the function it stands in, which is why this helper
    // and idle() return void.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.model().windowFull() == on; }));
}

// Idle on the reader's clock until the bars go (the window system's late
// word on the window state may show them once more on the way).
void idle(ManualClock& clock, const ReaderModel& model) {
    // At most 20 steps of 500, so 10000 on the manual clock, ending as soon as the bars are gone.
    // If they are hidden already, the clock does not move at all.
    for (int i = 0; i < 20 && model.chrome(); ++i)
        clock.advance(500);
    ASSERT_FALSE(model.chrome());
}

// In full screen the idle hide also hides the pointer, until it moves; it
// is always given back when the window leaves full screen or the reader goes.
TEST_F(ReaderViewFixture, InFullScreenThePointerHidesWithTheBarsUntilItMoves) {
    ReaderServices services;
    services.api = api.get();
    services.downloads = downloads.get();
    services.images = images.get();
    services.clock = &clock;
    services.awake = &awake;
    auto screen = std::make_unique<ReaderScreen>(ReaderRequest{1, issueOf(1).id, 1, -1}, services,
                                                 ReaderParts{}, [] {});
    screen->resize(1000, 700);
    screen->show();
    // The pointer is later moved through windowHandle(), which needs a real window on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    ASSERT_TRUE(waitFor([&] { return !screen->model().loading(); }));
    // The reference points into the screen, so it must not be used after screen.reset() at the
    // end.
    ReaderModel& model = screen->model();

    idle(clock, model);
    EXPECT_FALSE(pointerHidden()) << "only in full screen";

    fullScreen(*screen, true);
    // The bars were hidden by the idle() above. Bringing them back makes sure that the next idle
    // hide happens in full screen; otherwise idle() could return without doing anything.
    model.showChrome();
    idle(clock, model);
    EXPECT_TRUE(pointerHidden());
    model.showChrome(); // a key brings the bars back, not the pointer
    EXPECT_TRUE(pointerHidden());
    // The move goes to the window, the way a real one arrives, and must bring back both the
    // pointer and the bars. That is why the next idle() needs no showChrome().
    QTest::mouseMove(screen->windowHandle(), QPoint(400, 300));
    EXPECT_FALSE(pointerHidden()) << "the pointer moved";
    EXPECT_TRUE(model.chrome());

    idle(clock, model);
    ASSERT_TRUE(pointerHidden());
    fullScreen(*screen, false);
    EXPECT_FALSE(pointerHidden()) << "left full screen";

    fullScreen(*screen, true);
    idle(clock, model);
    ASSERT_TRUE(pointerHidden());
    screen->hide();
    EXPECT_FALSE(model.started());
    EXPECT_FALSE(pointerHidden()) << "the reader stopped";

    // The screen is hidden at this point; showFullScreen() also shows it, which starts the model
    // again.
    fullScreen(*screen, true);
    ASSERT_TRUE(model.started());
    ASSERT_TRUE(waitFor([&] { return !model.loading(); }));
    idle(clock, model);
    ASSERT_TRUE(pointerHidden());
    // The screen is destroyed while the pointer is hidden, so giving it back is up to its
    // destruction.
    screen.reset();
    EXPECT_FALSE(pointerHidden()) << "the reader went";
    // Stricter than pointerHidden(), which would accept a left-over override cursor of another
    // shape.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace ludora::test
