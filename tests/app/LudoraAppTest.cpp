// The running program's window rules: reopening, notification clicks,
// links from later launches and the settings window.
#include "app/LudoraApp.h"
#include "ShellFixture.h"
#include "app/AppCommands.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "app/WindowActions.h"
#include "components/ComicGrid.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <QAction>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

class LudoraAppTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The program's own download store, on this test's service and folders.
        images = std::make_unique<ImageCache>(ImageCache::Options{.directory = folder.path() + u"/images"_s});
        downloads = std::make_unique<Downloads>(Downloads::Options{
            .api = api.get(), .images = images.get(), .directory = folder.path() + u"/downloads"_s});
        downloadsScope = std::make_unique<SharedInstanceScope<Downloads>>(*downloads);
        app = std::make_unique<LudoraApp>(*state, nullptr);
        app->start({u"ludora://open?id=8"_s});
    }
    void TearDown() override {
        app.reset();
        downloadsScope.reset();
        downloads.reset();
        images.reset();
        ShellFixture::TearDown();
    }
    QTemporaryDir folder;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<Downloads> downloads;
    std::unique_ptr<SharedInstanceScope<Downloads>> downloadsScope;
    std::unique_ptr<LudoraApp> app;
};

} // namespace

TEST_F(LudoraAppTest, StartsWithTheMainWindowAndItsLinks) {
    ASSERT_TRUE(app->mainWindow()->isVisible());
    ASSERT_EQ(state->currentStack().size(), 1);
    EXPECT_EQ(state->currentStack()[0].route, Route::comic(Comic(8, {}, {})));
    EXPECT_EQ(mainWindow(), app->mainWindow());
}

TEST_F(LudoraAppTest, ReopenBringsAClosedWindowBack) {
    app->mainWindow()->close();
    EXPECT_FALSE(app->mainWindow()->isVisible());
    EXPECT_FALSE(mainWindow());
    app->reopen();
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_EQ(state->currentStack().size(), 1); // the same window, as it was
}

TEST_F(LudoraAppTest, ReopenKeepsAMaximizedWindowMaximized) {
    MainWindow* window = app->mainWindow();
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
    app->openLinks({u"ludora://open?chapter=4&page=2"_s, u"ludora://open?page=3"_s});
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 4);
    EXPECT_EQ(state->reader()->page, 2);
    EXPECT_EQ(state->currentStack().size(), 1);
}

TEST_F(LudoraAppTest, OneSettingsWindow) {
    openSettingsWindow();
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    settings->close();
    openSettingsWindow();
    EXPECT_EQ(app->settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(LudoraAppTest, TheSettingsWindowClosesAndQuitsFromTheKeyboard) {
    QSignalSpy quits(app->mainWindow()->commands()->action(u"quit"_s), &QAction::triggered);
    const QKeyCombination closers[] = {Qt::Key_Escape, Qt::CTRL | Qt::Key_W};
    for (const QKeyCombination key : closers) {
        openSettingsWindow();
        SettingsWindow* settings = app->settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(settings->isVisible()) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_TRUE(app->mainWindow()->isVisible()); // only the settings window closed
    EXPECT_EQ(quits.count(), 0);

    openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->settingsWindow()));
    QTest::keyClick(app->settingsWindow(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);
}

TEST_F(LudoraAppTest, ChoosingTheSelectedTabAgainScrollsGridsToTheTop) {
    ComicGrid grid;
    QList<Comic> items;
    for (int i = 1; i <= 60; ++i)
        items << Comic(i, u"Comic %1"_s.arg(i), QString());
    grid.setItems(items);
    grid.resize(1000, 700);
    grid.show();
    grid.verticalScrollBar()->setValue(3000);
    state->selectTab(state->tab()); // back to the tab's root
    state->selectTab(state->tab()); // and again: to the top
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.verticalScrollBar()->value() == 8; }, 3000));
}
