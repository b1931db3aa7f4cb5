// The running program's window rules: reopening, notification clicks,
// links from later launches and the settings window.
#include "app/startup/LudoraApp.h"
#include "ShellFixture.h"
#include "app/window/AppCommands.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"
#include "app/window/SettingsWindow.h"

#include "app/desktop/UpdateChecks.h"
#include "app/desktop/WindowActions.h"
#include "app/desktop/WindowActivation.h"
#include "components/ComicGrid.h"
#include "components/Palette.h"
#include "components/SegmentedPicker.h"
#include "platform/Notifier.h"
#include "platform/SingleInstance.h"
#include "profile/ProfileView.h"
#include "profile/SettingsView.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"
#include <QAccessible>

#include <QDBusConnection>
#include <QSettings>

#include <QAction>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Keeps the notifications in a list in place of showing them. Both coroutines finish without
// suspending, so awaiting them needs no turn of the event loop and a test can read the list right
// after closing a window.
class RecordingNotifier : public Notifier {
public:
    QList<Notification> posted;
    QCoro::Task<bool> allowed() override { co_return true; }
    QCoro::Task<bool> post(Notification n) override {
        posted.append(n);
        co_return true;
    }
};

// Runs a whole LudoraApp on the fixture's state. Quitting only raises a counter, so a test can go
// on after the program has decided to end.
class LudoraAppTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The program's own download store and background checks, on this
        // test's service and folders.
        images = std::make_unique<ImageCache>(ImageCache::Options{.directory = imageDir.path()});
        // Built from the bottom up: the downloads take the image cache, the update checks take the
        // downloads, and both are installed as the shared instances before the app is made.
        downloads =
            std::make_unique<Downloads>(Downloads::Options{api.get(), images.get(), store.path(), {1, 1}});
        downloadsScope = std::make_unique<SharedInstanceScope<Downloads>>(*downloads);
        checks = std::make_unique<UpdateChecks>(
            UpdateChecks::Options{.api = api.get(), .downloads = downloads.get(), .notifier = &notifier});
        checksScope = std::make_unique<SharedInstanceScope<UpdateChecks>>(*checks);
        app = makeApp(nullptr);
        // Every test therefore starts with comic 8's page on the stack, which is the one entry the
        // later size checks count.
        app->start({u"ludora://open?id=8"_s});
    }
    // The app goes first, then each scope before the object it shares, and the image cache after
    // the downloads that point to it.
    void TearDown() override {
        app.reset();
        checksScope.reset();
        checks.reset();
        downloadsScope.reset();
        downloads.reset();
        images.reset();
        ShellFixture::TearDown();
    }
    // A null instance means the app is not wired to any running instance. The handlers refer to
    // this fixture's members, so the app must not outlive the fixture.
    std::unique_ptr<LudoraApp> makeApp(SingleInstance* instance) {
        auto made = std::make_unique<LudoraApp>(*state, instance);
        made->setQuitHandler([this] { ++quits; });
        made->setNotifier(&notifier);
        return made;
    }
    QTemporaryDir imageDir, store;
    RecordingNotifier notifier;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    std::unique_ptr<SharedInstanceScope<Downloads>> downloadsScope;
    std::unique_ptr<UpdateChecks> checks;
    std::unique_ptr<SharedInstanceScope<UpdateChecks>> checksScope;
    int quits = 0;
    std::unique_ptr<LudoraApp> app;
};

} // namespace

TEST_F(LudoraAppTest, StartsWithTheMainWindowAndItsLinks) {
    ASSERT_TRUE(app->mainWindow()->isVisible());
    ASSERT_EQ(state->currentStack().size(), 1);
    // A link carries only the id, so the route holds a comic with empty titles.
    EXPECT_EQ(state->currentStack()[0].route, Route::comic(Comic(8, {}, {})));
    EXPECT_EQ(mainWindow(), app->mainWindow());
}

TEST_F(LudoraAppTest, ReopenBringsAClosedWindowBack) {
    // With nothing else open this also counts as a quit, which the test's handler merely records.
    app->mainWindow()->close();
    EXPECT_FALSE(app->mainWindow()->isVisible());
    // The app still holds its window after the close, while mainWindow() answers null as long as
    // that window is closed.
    EXPECT_FALSE(mainWindow());
    app->reopen();
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_EQ(state->currentStack().size(), 1); // the same window, as it was
}

TEST_F(LudoraAppTest, ReopenKeepsAMaximizedWindowMaximized) {
    MainWindow* window = app->mainWindow();
    // Maximized and minimized at once is how a maximized window looks after it was minimized.
    // Bringing it back must clear only the minimized flag.
    window->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    app->reopen();
    EXPECT_EQ(window->windowState(), Qt::WindowMaximized);
    openSettingsWindow();
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    settings->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    openSettingsWindow();
    EXPECT_EQ(settings->windowState(), Qt::WindowMaximized);
}

TEST_F(LudoraAppTest, NotificationClickShowsTheWindow) {
    app->mainWindow()->close();
    app->openFromNotification(u"updates"_s);
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_EQ(state->tab(), Tab::library);
    EXPECT_EQ(state->librarySection(), u"updates"_s);
}

TEST_F(LudoraAppTest, LinksFromLaterLaunches) {
    // The second link has a page but neither chapter nor id, so it has no target and leaves the
    // reader at chapter 4, page 2.
    app->openLinks({u"ludora://open?chapter=4&page=2"_s, u"ludora://open?page=3"_s});
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 4);
    EXPECT_EQ(state->reader()->page, 2);
    // The reader is not a page on the stack, so comic 8's page is still the only entry.
    EXPECT_EQ(state->currentStack().size(), 1);
}

TEST_F(LudoraAppTest, OneSettingsWindow) {
    openSettingsWindow();
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    settings->close();
    openSettingsWindow();
    // Closing only hides the settings window; the same object is shown again, so the pointer stays
    // good.
    EXPECT_EQ(app->settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
    // A screen reader meets it as a window named by its title.
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(settings);
    EXPECT_EQ(a11y->role(), QAccessible::Window);
    EXPECT_EQ(a11y->text(QAccessible::Name), u"Settings"_s);
}

// The theme can be chosen in the profile, in the settings and in the menu. Each is used in turn
// while the other controls are checked, so none may keep a choice of its own.
TEST_F(LudoraAppTest, TheThemeChangesAtOnceWhereverItIsChosen) {
    state->selectTab(Tab::profile);
    test::drainEvents();
    auto* profile = qobject_cast<ProfileView*>(app->mainWindow()->rootView()->rootScreen(Tab::profile));
    ASSERT_TRUE(profile);
    openSettingsWindow();
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    GeneralSettings* general = settings->view()->general();

    // Index 0 is dark and 1 is light, in the picker as well as in the settings' buttons.
    profile->themePicker()->segment(1)->click();
    EXPECT_EQ(Appearance::instance().theme(), u"light"_s);
    EXPECT_FALSE(Palette::isDark());
    EXPECT_TRUE(general->themeButtons()[1]->isChecked());

    general->themeButtons()[0]->click();
    EXPECT_EQ(Appearance::instance().theme(), u"dark"_s);
    EXPECT_EQ(profile->themePicker()->current(), 0);

    // The action is found by the theme name in its data, so the order of the menu does not matter.
    for (QAction* action : app->mainWindow()->commands()->themeActions()) {
        if (action->data().toString() == u"light"_s)
            action->trigger();
    }
    EXPECT_EQ(Appearance::instance().theme(), u"light"_s);
    EXPECT_EQ(profile->themePicker()->current(), 1);
    EXPECT_TRUE(general->themeButtons()[1]->isChecked());
    // The theme lives outside this fixture's members, so the test ends on dark and does not leave
    // light behind.
    AppCommands::setTheme(u"dark"_s);
}

TEST_F(LudoraAppTest, TheSettingsWindowClosesAndQuitsFromTheKeyboard) {
    // Watches the main window's own quit action, to tell closing the settings window from
    // quitting.
    QSignalSpy quitItem(app->mainWindow()->commands()->action(u"quit"_s), &QAction::triggered);
    const QKeyCombination closers[] = {Qt::Key_Escape, Qt::CTRL | Qt::Key_W};
    for (const QKeyCombination key : closers) {
        openSettingsWindow();
        SettingsWindow* settings = app->settingsWindow();
        // Shortcuts are matched against the active window, so a key sent too early could miss the
        // settings window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(settings->isVisible()) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_TRUE(app->mainWindow()->isVisible()); // only the settings window closed
    EXPECT_EQ(quitItem.count(), 0);

    openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->settingsWindow()));
    QTest::keyClick(app->settingsWindow(), Qt::Key_Q, Qt::ControlModifier);
    // The key went to the settings window, yet the quit action of the main window fired, and
    // exactly once.
    EXPECT_EQ(quitItem.count(), 1);
}

TEST_F(LudoraAppTest, ChoosingTheSelectedTabAgainScrollsGridsToTheTop) {
    // The grid stands alone, outside the main window, so the scroll to the top has to reach it
    // without going through the page tree.
    ComicGrid grid;
    QList<Comic> items;
    for (int i = 1; i <= 60; ++i)
        items << Comic(i, u"Comic %1"_s.arg(i), QString());
    grid.setItems(items);
    grid.resize(1000, 700);
    grid.show();
    grid.verticalScrollBar()->setValue(3000);
    // The stack still holds comic 8's page, so the first choice only pops it; the second finds the
    // tab at its root and scrolls.
    state->selectTab(state->tab()); // back to the tab's root
    state->selectTab(state->tab()); // and again: to the top
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.verticalScrollBar()->value() == 8; }, 3000));
}

TEST_F(LudoraAppTest, RaisesTheWindowWithTheTokenItWasHanded) {
    app.reset(); // this one is wired to a running instance
    // No connection of this name exists, so nothing arrives over D-Bus and the signals below are
    // emitted by hand. The instance is declared before the app that uses it and is so destroyed
    // after it.
    SingleInstance instance(QDBusConnection(u"no-bus"_s), u"com.pelloran.vantrel.test"_s);
    std::unique_ptr<LudoraApp> made = makeApp(&instance);
    LudoraApp& withInstance = *made;
    withInstance.start({});
    QStringList seen;
    // The hook runs at the moment of activation and notes the window with the token then in the
    // environment, which is gone again by the end.
    setWindowActivationHook([&](QWidget* window) {
        seen << window->objectName() + u":"_s + qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    });

    withInstance.mainWindow()->hide();
    Q_EMIT instance.activateRequested(u"launch-token"_s);
    withInstance.openFromNotification(u"updates"_s, u"click-token"_s);
    Q_EMIT instance.openRequested({u"ludora://open?id=5"_s}, u"link-token"_s);
    // Reopening brings no token. The bare "main:" in the list shows that the link's token was not
    // used a second time.
    withInstance.reopen();
    // The hook refers to the local list, so it is removed before that list goes out of scope.
    setWindowActivationHook(nullptr);

    EXPECT_EQ(seen,
              (QStringList{u"main:launch-token"_s, u"main:click-token"_s, u"main:link-token"_s, u"main:"_s}));
    // Spent on that one activation: never left for a later window or a child process.
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    EXPECT_TRUE(withInstance.mainWindow()->isVisible());
    ASSERT_FALSE(state->currentStack().isEmpty()); // the link was opened too
    EXPECT_EQ(state->currentStack().constLast().route, Route::comic(Comic(5, {}, {})));
}

TEST_F(LudoraAppTest, ClosingTheMainWindowWithNothingLeftQuits) {
    app->mainWindow()->close();
    EXPECT_EQ(quits, 1);
    // The notice is for a program that stays without its main window; one that quits posts none.
    EXPECT_TRUE(notifier.posted.isEmpty());
}

TEST_F(LudoraAppTest, StaysForAnotherWindowAndSaysSoOnce) {
    openSettingsWindow();
    // The settings window is still open, so the program stays and posts its notice.
    app->mainWindow()->close();
    EXPECT_EQ(quits, 0);
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_TRUE(notifier.posted[0].body.contains(u"Quit (Ctrl+Q)"_s))
        << notifier.posted[0].body.toStdString();

    // Back with the window: the settings window closing ends nothing.
    app->mainWindow()->show();
    app->settingsWindow()->close();
    test::drainEvents();
    EXPECT_EQ(quits, 0);
    // Closed a second time, now with no other window: it quits, and the count of notices stays at
    // one.
    app->mainWindow()->close(); // now nothing is left
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(LudoraAppTest, TheLastWindowOfOursClosingLaterQuits) {
    openSettingsWindow();
    app->mainWindow()->close();
    EXPECT_EQ(quits, 0);
    app->settingsWindow()->close();
    // Unlike a close of the main window, this one may be noticed only later, so the check runs the
    // event loop until the quit arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 5000));
}

TEST_F(LudoraAppTest, StaysWhileABackgroundJobIsWanted) {
    // Wanting update alerts is enough to keep the program running, with no other window open.
    QSettings().setValue(u"update_alerts"_s, true);
    app->mainWindow()->close();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(LudoraAppTest, StaysUntilTheDownloadsAreDone) {
    bool idleAtQuit = false;
    // Replaces the counting handler with one that also notes whether a download was still active
    // at the very moment of quitting.
    app->setQuitHandler([&] {
        ++quits;
        idleAtQuit = downloads->active().isEmpty();
    });
    ASSERT_EQ(downloads->enqueue({3}), 1);
    app->mainWindow()->close();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(notifier.posted.size(), 1);
    // Ended either way (the demo has no issue 3 here): then nothing is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 30000));
    EXPECT_TRUE(idleAtQuit);
    ASSERT_TRUE(downloads->lastMessage());
    // The last message is about issue 3, so the quit came after that job had been dealt with.
    EXPECT_EQ(downloads->lastMessage()->id, 3);
}

TEST_F(LudoraAppTest, AClickOnTheStillRunningNoticeBringsTheWindowBack) {
    openSettingsWindow();
    app->mainWindow()->close();
    ASSERT_EQ(notifier.posted.size(), 1);
    // What the click hands back is the target stored in the notice itself, so this follows the
    // same path as a real click.
    app->openFromNotification(notifier.posted[0].open);
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_EQ(state->currentStack().size(), 1); // where it was, not sent Home
}
