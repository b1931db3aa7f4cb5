// Where the settings window opens and how it sizes itself.
#include "app/window/SettingsWindow.h"
#include "ShellFixture.h"
#include "app/desktop/WindowActions.h"
#include "app/startup/LudoraApp.h"
#include "app/window/MainWindow.h"
#include "profile/SettingsView.h"

#include <QScreen>
#include <QTabWidget>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

TEST(SettingsWindowPlacement, BesideTheMainWindowAndWhollyOnScreen) {
    const QSize size(520, 412);
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRect main, available;
        QPoint want;
    };
    const Case cases[] = {
        {"room on the right", {100, 100, 1000, 700}, screen, {1116, 100}},
        {"room only on the left", {800, 100, 1000, 700}, screen, {264, 100}},
        {"a main window low on the screen: raised to fit", {100, 800, 1000, 280}, screen, {1116, 668}},
        {"above the screen's top: brought down", {100, -50, 1000, 700}, screen, {1116, 0}},
        {"a maximized main window: at the edge", screen, screen, {1400, 0}},
        {"a wide main window to the right", {400, 0, 1520, 1080}, screen, {0, 0}},
        {"on a second screen", {2000, 100, 1000, 700}, {1920, 0, 1920, 1080}, {3016, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = SettingsWindow::placement(size, c.main, c.available);
        EXPECT_EQ(at, c.want);
        EXPECT_TRUE(c.available.contains(QRect(at, size)));
        // The sheets stand in the middle of the main window, 520 wide at most.
        const QRect sheets(c.main.center().x() - 260, c.main.top(), 520, c.main.height());
        EXPECT_FALSE(QRect(at, size).intersects(sheets));
    }
}

using SettingsWindowTest = test::ShellFixture;

TEST_F(SettingsWindowTest, OpensBesideTheMainWindowOnScreenWithItsOwnHeights) {
    // A main window small enough for the test screen to have room beside it.
    QWidget main;
    main.setGeometry(10, 10, 240, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SettingsWindow settings(*state);
    settings.present(&main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    const QRect available = settings.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(settings.frameGeometry()));
    EXPECT_FALSE(settings.frameGeometry().intersects(main.frameGeometry()));
    EXPECT_GT(settings.frameGeometry().left(), main.frameGeometry().right());
    // A window of its own: nothing keeps it above the main window's sheets.
    EXPECT_FALSE(settings.windowHandle()->transientParent());
    EXPECT_FALSE(settings.parentWidget());

    // Each tab keeps its own height, and a taller one stays on screen.
    QTabWidget* tabs = settings.view()->tabs();
    QList<int> heights;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        EXPECT_EQ(settings.height(), settings.view()->preferredHeight());
        EXPECT_TRUE(available.contains(settings.frameGeometry()));
        heights.append(settings.height());
    }
    ASSERT_EQ(heights.size(), 3);
    EXPECT_NE(heights[0], heights[1]);

    // Closed and opened again after the main window moved: now on its left.
    settings.close();
    main.move(560, 10);
    settings.present(&main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    EXPECT_TRUE(available.contains(settings.frameGeometry()));
    EXPECT_FALSE(settings.frameGeometry().intersects(main.frameGeometry()));
    EXPECT_LT(settings.frameGeometry().right(), main.frameGeometry().left());
}

TEST_F(SettingsWindowTest, TheAppOpensItWhollyOnScreenWithoutATransientParent) {
    LudoraApp app(*state, nullptr);
    app.setQuitHandler([] {});
    app.mainWindow()->show();
    openSettingsWindow();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    EXPECT_TRUE(settings->screen()->availableGeometry().contains(settings->frameGeometry()));
    EXPECT_FALSE(settings->windowHandle()->transientParent());
}

} // namespace
