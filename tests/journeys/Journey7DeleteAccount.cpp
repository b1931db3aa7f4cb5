// The account deleted from the Profile while the settings window is open:
// the window follows, and the program is signed out.
#include "JourneyFixture.h"
#include "app/window/AppCommands.h"
#include "app/window/SettingsWindow.h"
#include "app/window/Sidebar.h"
#include "components/SwitchButton.h"

#include <QAction>
#include <QLineEdit>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

using Journey7DeleteAccount = test::SignedInJourney;

// The alerts switch is turned on first and must read off once the account is deleted. Without that
// first step, a switch that was off from the start would pass without the window following
// anything.
TEST_F(Journey7DeleteAccount, TheOpenSettingsWindowFollowsADeletedAccount) {
    const QString alerts = u"Alert me about new issues"_s;
    ASSERT_TRUE(press(Qt::Key_Comma, Qt::ControlModifier));
    ASSERT_TRUE(waitUntil(
        [this] { return app->settingsWindow() && QApplication::activeWindow() == app->settingsWindow(); },
        u"the settings window to open on Ctrl+,"_s));
    SettingsWindow* settings = app->settingsWindow();
    auto* alertSwitch = findShownOf<SwitchButton>(alerts, settings);
    ASSERT_TRUE(alertSwitch) << "the settings window shows no \"" << alerts.toStdString() << "\" switch";
    // A click toggles the switch, so one that is already on is left alone; clicking it would turn
    // it off.
    if (!alertSwitch->isChecked()) {
        ASSERT_TRUE(click(alertSwitch));
    }
    ASSERT_TRUE(waitUntil([&] { return alertSwitch->isChecked(); }, u"the alerts switch to turn on"_s));

    // Back in the main window: Profile › Delete account…
    ASSERT_TRUE(click(findShownOf<QWidget>(u"Profile"_s, root()->sidebar())));
    // The settings window was the active one until now, and the keys typed further down are meant
    // for the main window's delete sheet.
    ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window; },
                          u"the main window to be active after a click in it"_s));
    QWidget* deleteButton = waitForShown(u"Delete account…"_s, root()->visiblePage());
    ASSERT_TRUE(deleteButton);
    ASSERT_TRUE(scrollIntoView(deleteButton));
    ASSERT_TRUE(click(deleteButton));
    QLineEdit* confirm = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            confirm = findShownOf<QLineEdit>(u"Type DELETE to confirm"_s);
            return confirm != nullptr;
        },
        u"the delete sheet's confirmation field"_s));
    ASSERT_TRUE(click(confirm));
    ASSERT_TRUE(type(u"DELETE"_s));
    // Tab moves the focus on from the confirmation field, so the password typed next goes into the
    // field after it and Return submits both.
    ASSERT_TRUE(press(Qt::Key_Tab));
    ASSERT_TRUE(type(service->demoPassword()));
    ASSERT_TRUE(press(Qt::Key_Return));

    // Signed out: the File menu offers Sign In… again.
    QAction* account = window->commands()->action(u"account"_s);
    // The action is fetched once but its text is read anew on each try, so the wait ends when the
    // program relabels it.
    ASSERT_TRUE(waitUntil([&] { return account->text() == u"Sign In…"_s; },
                          u"the program to be signed out after the account was deleted"_s));
    // Passes in two cases: the service no longer knows the account, or it still has the record but
    // marks it deleted. Only a record with `deleted` false fails.
    EXPECT_FALSE(service->account(service->demoUserId()) && !service->account(service->demoUserId())->deleted)
        << "the demo service still holds the account";
    ASSERT_TRUE(settings->isVisible()) << "the settings window closed";
    // The window must be the same one, but its contents may have been rebuilt for the signed-out
    // state, so the switch is searched for again rather than read through `alertSwitch`.
    auto* after = findShownOf<SwitchButton>(alerts, settings);
    ASSERT_TRUE(after) << "the settings window no longer shows the alerts switch";
    // The switch may follow a little after the sign-out, hence a wait and not a single look.
    EXPECT_TRUE(waitUntil([&] { return !after->isChecked(); },
                          u"the open settings window to show \"%1\" off"_s.arg(alerts), 5000));
}

} // namespace
