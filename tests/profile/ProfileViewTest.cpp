// The Profile page as widgets: its columns, the account card signed in and
// out, the statistics card from seeded reading days, the goals list, the
// preference switches bound to their keys and the storage controls.
#include "profile/ProfileView.h"
#include "ProfileFixture.h"
#include "components/ButtonStyles.h"
#include "components/ConfirmSheet.h"
#include "components/PageTitle.h"
#include "components/PreferenceRow.h"
#include "components/SectionCard.h"
#include "components/SegmentedPicker.h"
#include "components/SwitchButton.h"
#include "components/TextLabel.h"
#include "profile/BoundSettings.h"
#include "profile/GoalsList.h"
#include "profile/StatsCard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <algorithm>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture for the page tests. It holds one ProfileView built on the objects of ProfileFixture and
// makes sure the view is gone before those are torn down. A test seeds what the page must find on
// opening, such as settings, goals or an account, then calls show() and works on the reference it
// returns.
class ProfileViewTest : public ProfileFixture {
protected:
    // Builds the page, shows it at the given size and runs the event loop until layout has
    // settled, so geometry can be read right after. The reference is valid until TearDown() or a
    // second show(), which replaces the view. Since the function returns a value, it can only use
    // EXPECT checks: the fatal ASSERT macros need a void function.
    ProfileView& show(int width = 900, int height = 900) {
        view = std::make_unique<ProfileView>(options());
        view->resize(width, height);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        drainEvents(); // the columns are laid out
        return *view;
    }
    // The confirmation's one destructive button, when it has that title.
    static QAbstractButton* dialogButton(ConfirmSheet* box, const QString& title) {
        // Returns null when the title differs, so a test finds a renamed or wrong dialog before it
        // clicks anything. The box itself must not be null.
        return box->actionButton()->text() == title ? box->actionButton() : nullptr;
    }
    // Order matters here: first the goal rounds end, then the view goes, then the base fixture
    // releases what the view was built on. Left to the member's own destructor, the view would
    // outlive ProfileFixture::TearDown().
    void TearDown() override {
        // A round of goal requests still waiting would never be resumed once
        // the service and its client are gone.
        if (view) {
            // Not an ASSERT, which would return at once on a timeout and skip both the reset and
            // the base teardown below.
            EXPECT_TRUE(
                waitUntil([&] { return view->model().goalRoundsRunning() == 0; }, "the goal rounds to end"));
        }
        view.reset();
        ProfileFixture::TearDown();
    }
    std::unique_ptr<ProfileView> view;
};

} // namespace

// Tests both sides of the breakpoint, 1100 and 1101 pixels, and then the way back, so a layout
// that can widen but not narrow again fails too.
TEST_F(ProfileViewTest, OneColumnUpTo1100TwoAbove) {
    ProfileView& page = show(1100);
    EXPECT_FALSE(page.isWide());
    // The cards may sit in different parents, so their corners are mapped into the page's
    // coordinates before they are compared.
    const int accountTop = page.accountCard()->mapTo(&page, QPoint()).y();
    const int appearanceTop = page.rightColumn().first()->mapTo(&page, QPoint()).y();
    EXPECT_GT(appearanceTop, accountTop); // below, in the one column
    EXPECT_LE(page.accountCard()->width(), ProfileView::kNarrowMaxWidth);

    page.resize(1101, 900);
    // Fatal on purpose: the positions compared below mean nothing while the page still has one
    // column.
    ASSERT_TRUE(waitUntil([&] { return page.isWide(); }, "the two columns"));
    drainEvents();
    EXPECT_TRUE(page.isWide());
    const int left = page.accountCard()->mapTo(&page, QPoint()).x();
    const int right = page.rightColumn().first()->mapTo(&page, QPoint()).x();
    // The card's last pixel is at left + width - 1, so the right column may start directly after
    // it but must not overlap it. With left 20 and width 500, a right of 520 passes and 519 fails.
    EXPECT_GT(right, left + page.accountCard()->width() - 1); // beside it
    EXPECT_EQ(page.rightColumn().first()->mapTo(&page, QPoint()).y(),
              page.accountCard()->mapTo(&page, QPoint()).y());

    page.resize(1100, 900);
    EXPECT_TRUE(waitUntil([&] { return !page.isWide(); }, "the one column again"));
}

// Goes through the signed-out texts first and then signs in while the page is open, so it also
// proves that header, badge, labels and button follow an account change without a new page.
TEST_F(ProfileViewTest, SignedOutAndSignedIn) {
    ProfileView& page = show();
    EXPECT_EQ(page.header()->title(), u"Profile"_s);
    EXPECT_EQ(page.header()->note(), u"Not signed in"_s);
    EXPECT_EQ(page.badgeText(), u"?"_s);
    EXPECT_EQ(page.nameLabel()->text(), u"Welcome, reader"_s);
    EXPECT_EQ(page.accountLine()->text(),
              u"Sign in to sync bookmarks, lists and progress with your phone and the website."_s);
    EXPECT_EQ(page.accountButton()->text(), u"Sign in or create account"_s);
    EXPECT_TRUE(page.accountButton()->style().prominent);
    page.accountButton()->click();
    // The click only asks the shell for a sign-in, which is counted there. The account itself
    // arrives with signIn() below.
    EXPECT_EQ(shell.signIns, 1);

    signIn();
    EXPECT_TRUE(
        waitUntil([&] { return page.header()->note() == service->demoEmail(); }, "the account's e-mail"));
    EXPECT_EQ(page.header()->note(), service->demoEmail());
    // The badge takes the first letter of the shown name, D for Demo Reader, in place of the
    // question mark.
    EXPECT_EQ(page.badgeText(), u"D"_s);
    EXPECT_EQ(page.nameLabel()->text(), u"Demo Reader"_s);
    EXPECT_EQ(page.accountLine()->text(), service->demoEmail());
    EXPECT_EQ(page.accountButton()->text(), u"Sign out"_s);
    EXPECT_FALSE(page.accountButton()->style().prominent);
}

TEST_F(ProfileViewTest, OutsideTextIsShownAsItStands) {
    ProfileView& page = show();
    api->setUser(QJsonObject{{u"id"_s, 9}, {u"name"_s, u"  "_s}, {u"email"_s, u"<b>x</b><img src=x>"_s}});
    EXPECT_TRUE(waitUntil([&] { return page.accountLine()->text() == u"<b>x</b><img src=x>"_s; },
                          "the new account's e-mail"));
    EXPECT_EQ(page.nameLabel()->text(), u"Reader"_s); // a name of spaces only
    EXPECT_EQ(page.badgeText(), u"?"_s);
    // Comparing text() is not enough, since a QLabel returns the same string in either format.
    // Under Qt's automatic detection these tags could be rendered as rich text.
    EXPECT_EQ(page.accountLine()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.accountLine()->text(), u"<b>x</b><img src=x>"_s);
    EXPECT_TRUE(page.accountLine()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// Asks for the sign-out twice, cancelling the first time and confirming the second, and then
// checks that only the second had any effect.
TEST_F(ProfileViewTest, SignOutAsksFirst) {
    // Signed in before the page exists, so the account button means "Sign out" from the first
    // click.
    signIn();
    ProfileView& page = show();
    page.accountButton()->click();
    ConfirmSheet* box = page.dialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->titleLabel()->text(), u"Sign out?"_s);
    EXPECT_EQ(box->messageLabel()->text(),
              u"Your reading progress on this computer is kept. Bookmarks stay in your account."_s);
    // Cancel does nothing.
    box->reject();
    drainEvents();
    EXPECT_TRUE(api->user());
    page.accountButton()->click();
    // Fetched again because the first sheet was rejected; the old pointer must not be used for the
    // second question.
    box = page.dialog();
    ASSERT_TRUE(box);
    QAbstractButton* signOut = dialogButton(box, u"Sign out"_s);
    ASSERT_TRUE(signOut);
    EXPECT_TRUE(box->actionButton()->style().destructive);
    signOut->click();
    EXPECT_TRUE(waitUntil([&] { return !api->user(); }, "the sign-out"));
    EXPECT_FALSE(api->user());
    // A separate wait, because the account being gone does not mean that the toast has been shown
    // yet.
    EXPECT_TRUE(waitUntil([&] { return shell.lastToast() == u"Signed out"_s; }, "the sign-out toast"));
    EXPECT_EQ(page.accountButton()->text(), u"Sign in or create account"_s);
    // Cancel started no sign-out of its own: one was sent, one was reported.
    drainEvents();
    EXPECT_EQ(service->requests(u"logout"_s).size(), 1);
    EXPECT_EQ(std::count_if(shell.toasts.cbegin(), shell.toasts.cend(),
                            [](const RecordingShell::ShownToast& t) { return t.text == u"Signed out"_s; }),
              1);
}

// Seeds three days on either side of the one-minute limit, 59, 120 and 600 seconds, and derives
// each tile and bar from them. The days must be stored before show() so that the page opens with
// them.
TEST_F(ProfileViewTest, StatisticsFromSeededReadingDays) {
    const QDateTime today = QDateTime::currentDateTime();
    QVariantMap days;
    days.insert(Prefs::dayKey(today), 59);
    days.insert(Prefs::dayKey(today.addDays(-1)), 120);
    days.insert(Prefs::dayKey(today.addDays(-2)), 600);
    QSettings().setValue(u"read_days"_s, days);
    ProfileView& page = show();
    const auto& tiles = page.statsCard()->tiles();
    ASSERT_EQ(tiles.size(), 4);
    EXPECT_EQ(tiles[0]->value(), u"under a minute"_s);
    EXPECT_EQ(tiles[0]->label(), u"today"_s);
    // 59 + 120 + 600 = 779 seconds, which is 12 whole minutes and 59 seconds; the rest is dropped,
    // not rounded up.
    EXPECT_EQ(tiles[1]->value(), u"12 min"_s);
    // Today's 59 seconds do not count as a day read, but they do not break the streak either:
    // yesterday and the day before still make 2.
    EXPECT_EQ(tiles[2]->value(), u"2 days"_s);
    EXPECT_EQ(tiles[3]->value(), u"2"_s);
    EXPECT_EQ(tiles[3]->label(), u"days read in 30"_s);
    const auto& bars = page.statsCard()->bars();
    // The bars run from oldest to newest, so index 13 is today, 12 yesterday with 120 seconds and
    // 11 the day before with 600.
    ASSERT_EQ(bars.size(), 14);
    EXPECT_TRUE(bars.last()->bar().today);
    EXPECT_DOUBLE_EQ(bars.last()->barHeight(), 3); // 59 seconds: flat, in the track colour
    EXPECT_EQ(bars.last()->barColor(), Palette::surface3());
    // Heights are relative to the longest day: 600 seconds fill the full 64, so 120 seconds give
    // 120 / 600 * 64 = 12.8.
    EXPECT_DOUBLE_EQ(bars.at(12)->barHeight(), 12.8);
    EXPECT_DOUBLE_EQ(bars.at(11)->barHeight(), 64);
    EXPECT_NEAR(bars.at(11)->barColor().alphaF(), 0.65, 0.01); // the days before today, paler
    EXPECT_EQ(bars.at(11)->barColor().rgb(), Palette::accent().rgb());
    EXPECT_EQ(bars.at(12)->toolTip(), Prefs::dayKey(today.addDays(-1)) + u": 2 min"_s);
    EXPECT_EQ(bars.at(12)->accessibleName(), bars.at(12)->toolTip());
    EXPECT_EQ(page.statsCard()->savedLabel()->text(), u"0 comics with a saved position"_s);
    EXPECT_EQ(page.statsCard()->finishedLabel()->text(), u"0 issues finished"_s);
    // isVisibleTo() tells whether the hint would show together with the page, so it does not
    // matter whether it is scrolled into view.
    EXPECT_TRUE(page.statsCard()->hint()->isVisibleTo(&page));

    // Read some more elsewhere: the card follows once the page reloads.
    Prefs::addReadingTime(300, today);
    Q_EMIT shell.refreshRequested();
    EXPECT_TRUE(waitUntil([&] { return tiles[0]->value() == u"5 min"_s; }, "today's time to follow"));
}

TEST_F(ProfileViewTest, GoalRowsAndTheirRemoval) {
    const auto& comics = service->catalog().comics();
    const QString first = QString::number(comics.at(0).id);
    const QString second = QString::number(comics.at(1).id);
    // Goals are stored by comic id, each with its day key and title. The later date is listed
    // first here, so the row order below has to come from sorting by date.
    Prefs::saveGoals({{first, {Prefs::dayKey(now.addDays(4)), u"Later"_s}},
                      {second, {Prefs::dayKey(now.addDays(-2)), QString()}}});
    ProfileView& page = show();
    ASSERT_TRUE(waitUntil([&] { return page.model().goalsLeft().size() >= 2; }, "both goals counted"));
    drainEvents();
    // A copy of the list, used only up to the first removal. After that the rows are asked for
    // again, as the page may have replaced them.
    const QList<GoalRow*> rows = page.goalsList()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(page.goalsList()->emptyLabel()->isVisibleTo(&page));
    EXPECT_EQ(rows[0]->titleLabel()->text(), u"Comic"_s); // the earlier date first; no title
    EXPECT_TRUE(rows[0]->statusLabel()->text().startsWith(u"The goal date passed with "_s));
    EXPECT_EQ(rows[0]->statusLabel()->colorRole(), Palette::Role::danger);
    EXPECT_EQ(rows[1]->titleLabel()->text(), u"Later"_s);
    EXPECT_TRUE(rows[1]->statusLabel()->text().endsWith(u" (in 4 days)"_s));
    EXPECT_EQ(rows[1]->symbol(), u"flag.checkered"_s);
    EXPECT_EQ(rows[1]->removeButton()->toolTip(), u"Remove this goal"_s);

    rows[1]->openButton()->click();
    ASSERT_EQ(shell.comics.size(), 1);
    // Row 1 is the later goal, which belongs to comic 0; a mix-up between row index and comic
    // would show here.
    EXPECT_EQ(shell.comics.first().id, comics.at(0).id);

    rows[1]->removeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return page.goalsList()->rows().size() == 1; }, "one goal row left"));
    ASSERT_EQ(page.goalsList()->rows().size(), 1);
    // The key tells which goal is left, which the count alone would not: the overdue one must
    // survive the removal of the other.
    EXPECT_EQ(page.goalsList()->rows().first()->key(), second);
    EXPECT_EQ(shell.lastToast(), u"Reading goal removed"_s);

    page.goalsList()->rows().first()->removeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return page.goalsList()->rows().isEmpty(); }, "no goal rows left"));
    EXPECT_TRUE(page.goalsList()->emptyLabel()->isVisibleTo(&page));
    EXPECT_EQ(page.goalsList()->emptyLabel()->text(), u"No reading goals yet."_s);
}

// Tests the binding in both directions: a click on the page reaches the store, and a change in the
// store reaches the page.
TEST_F(ProfileViewTest, PreferenceSwitchesWriteTheirKeys) {
    ProfileView& page = show();
    // Defaults from an empty store.
    EXPECT_EQ(page.themePicker()->current(), 0);
    EXPECT_EQ(page.readingModePicker()->current(), 0);
    EXPECT_TRUE(page.keepScreenOnRow()->switchButton()->isChecked());
    EXPECT_TRUE(page.tapZonesRow()->switchButton()->isChecked());
    EXPECT_FALSE(page.rightToLeftRow()->switchButton()->isChecked());
    EXPECT_TRUE(page.autoNextRow()->switchButton()->isChecked());

    struct Case {
        PreferenceRow* row;
        const char* key;
    };
    const Case cases[] = {{page.keepScreenOnRow(), "keep_screen_on"},
                          {page.tapZonesRow(), "tap_zones"},
                          {page.rightToLeftRow(), "reader_rtl"},
                          {page.autoNextRow(), "reader_auto_next"}};
    for (const Case& c : cases) {
        SwitchButton* button = c.row->switchButton();
        // Expectations are relative to the starting state, so one loop serves the right-to-left
        // switch, which starts off, and the three that start on.
        const bool before = button->isChecked();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Prefs::boolSetting(QString::fromLatin1(c.key), !before), !before) << c.key;
        EXPECT_EQ(button->isChecked(), !before);
        EXPECT_EQ(button->accessibleName(), c.row->titleLabel()->text());
    }
    page.readingModePicker()->segment(1)->click();
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kPaged));
    page.themePicker()->segment(1)->click();
    EXPECT_EQ(BoundSettings::theme(), u"light"_s);
    EXPECT_TRUE(shell.toasts.isEmpty()); // preferences change quietly

    // A change made elsewhere shows here at once.
    BoundSettings::set(BoundSettings::kTapZones, true);
    BoundSettings::setTheme(u"system"_s);
    BoundSettings::set(BoundSettings::kPaged, false);
    EXPECT_TRUE(page.tapZonesRow()->switchButton()->isChecked());
    // The picker's order is part of the check: index 1 stored "light" above, and "system" is index
    // 2.
    EXPECT_EQ(page.themePicker()->current(), 2);
    EXPECT_EQ(page.readingModePicker()->current(), 0);
}

// Being signed out overrides how the switch looks, not what is stored: the setting is on from the
// start, shows as off, and shows as on again once there is an account.
TEST_F(ProfileViewTest, AlertsSwitchNeedsAnAccount) {
    BoundSettings::set(BoundSettings::kAlerts, true);
    ProfileView& page = show();
    PreferenceRow* alerts = page.alertsRow();
    EXPECT_FALSE(alerts->switchButton()->isChecked());
    EXPECT_FALSE(alerts->switchButton()->isEnabled());
    EXPECT_TRUE(alerts->dimmed());
    EXPECT_EQ(alerts->helpLabel()->text(), u"Sign in to get alerts for comics you follow."_s);
    // Commute packs stay open.
    EXPECT_TRUE(page.commuteRow()->switchButton()->isEnabled());
    QTest::mouseClick(page.commuteRow()->switchButton(), Qt::LeftButton);
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kCommute));

    signIn();
    EXPECT_TRUE(waitUntil([&] { return alerts->switchButton()->isEnabled(); }, "the alerts switch enabled"));
    EXPECT_TRUE(alerts->switchButton()->isChecked());
    EXPECT_TRUE(alerts->switchButton()->isEnabled());
    EXPECT_FALSE(alerts->dimmed());
    EXPECT_TRUE(alerts->helpLabel()->text().startsWith(u"Checks about every 12 hours"_s));
}

// Turning alerts on needs a permission from the shell. Until the answer arrives, and after a
// refusal, the switch must keep showing the stored value instead of the click.
TEST_F(ProfileViewTest, TheAlertsSwitchWaitsForTheAnswer) {
    signIn();
    // Holds the answer back until answer() is called, which makes the time between click and reply
    // observable.
    shell.pending = true;
    ProfileView& page = show();
    SwitchButton* button = page.alertsRow()->switchButton();
    QTest::mouseClick(button, Qt::LeftButton);
    // Gives a switch that flips too early the chance to do so before it is checked.
    drainEvents();
    EXPECT_FALSE(button->isChecked()); // the stored value, still off
    shell.answer(false);
    ASSERT_TRUE(waitUntil([&] { return !shell.toasts.isEmpty(); }, "the refusal's toast"));
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(shell.toasts.last().actionTitle, u"Open Settings"_s);
    shell.allow = true;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return button->isChecked(); }, "the switch on once allowed"));
}

// Follows the download count from none to one and back to none, and checks the summary, the remove
// button and the confirmation along the way.
TEST_F(ProfileViewTest, StorageControls) {
    ProfileView& page = show();
    // The summary reads zeros before the first measurement too: wait for it to end.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    // The pool being idle only means that the measuring has ended; its result still has to be
    // delivered through the event loop.
    drainEvents();
    EXPECT_TRUE(page.storageSummaryLabel()->text().startsWith(u"0 downloaded issues · "_s));
    EXPECT_FALSE(page.removeDownloadsButton()->isEnabled());
    EXPECT_TRUE(page.clearCacheButton()->isEnabled());
    EXPECT_TRUE(page.downloadsButton()->isEnabled());
    EXPECT_TRUE(page.showFolderButton()->isEnabled());

    // Stored before observers are told, so that the recount they trigger finds the issue.
    storeIssue(101);
    downloads->finishDownload(101); // tells observers, as a finished download does
    EXPECT_TRUE(waitUntil([&] { return page.removeDownloadsButton()->isEnabled(); }, "the download counted"));
    // One issue takes the singular; zero takes the plural, as above and below.
    EXPECT_TRUE(page.storageSummaryLabel()->text().startsWith(u"1 downloaded issue · "_s));
    EXPECT_TRUE(page.removeDownloadsButton()->isEnabled());

    page.downloadsButton()->click();
    EXPECT_EQ(shell.libraries, QStringList{u"downloads"_s});
    page.showFolderButton()->click();
    EXPECT_EQ(shell.folders, QStringList{downloads->directory()});

    page.removeDownloadsButton()->click();
    ConfirmSheet* box = page.dialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->titleLabel()->text(), u"Remove all downloads?"_s);
    EXPECT_EQ(box->messageLabel()->text(),
              u"Deletes downloaded pages from this computer. Reading progress is kept."_s);
    dialogButton(box, u"Remove"_s)->click();
    EXPECT_TRUE(waitUntil([&] { return !shell.toasts.isEmpty(); }, "the removal's toast"));
    EXPECT_EQ(shell.lastToast(), u"All downloads removed"_s);
    // The toast and the new count arrive independently, so the button needs a wait of its own.
    EXPECT_TRUE(
        waitUntil([&] { return !page.removeDownloadsButton()->isEnabled(); }, "the downloads counted again"));
    EXPECT_FALSE(page.removeDownloadsButton()->isEnabled());
    EXPECT_TRUE(page.storageSummaryLabel()->text().startsWith(u"0 downloaded issues · "_s));
}

// Calls the page's question directly rather than through a button. Confirming it must also send
// one refresh through the shell, so that other pages can drop the cleared history.
TEST_F(ProfileViewTest, ClearingTheLocalHistoryAsksFirst) {
    ProfileView& page = show();
    page.askClearLocalHistory();
    ConfirmSheet* box = page.dialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->titleLabel()->text(), u"Clear reading history on this computer?"_s);
    dialogButton(box, u"Clear"_s)->click();
    EXPECT_TRUE(waitUntil([&] { return !shell.toasts.isEmpty(); }, "the history's toast"));
    EXPECT_EQ(shell.lastToast(), u"Local reading history cleared"_s);
    EXPECT_EQ(shell.refreshTicks, 1);
}

TEST_F(ProfileViewTest, BackToTheTopOnlyWhileSelected) {
    // A low window, so that the content is taller than the page and there is something to scroll;
    // the ASSERT below makes sure of it.
    ProfileView& page = show(900, 300);
    QScrollBar* bar = page.scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    shell.selected = false;
    Q_EMIT shell.scrollTopRequested();
    drainEvents();
    // No scroll started, not only none seen yet.
    const auto scrolls = page.findChildren<QPropertyAnimation*>();
    // Looks for an animation that drives this scroll bar, because the bar's value alone could
    // still be at the bottom when a scroll has just begun.
    EXPECT_TRUE(std::none_of(scrolls.cbegin(), scrolls.cend(),
                             [bar](const QPropertyAnimation* a) { return a->targetObject() == bar; }));
    EXPECT_EQ(bar->value(), bar->maximum());
    shell.selected = true;
    Q_EMIT shell.scrollTopRequested();
    // The same signal now has to work, which shows that the first one was ignored because of the
    // selection. The scroll may be animated, so its end is waited for.
    EXPECT_TRUE(waitUntil([&] { return bar->value() == 0; }, "the page scrolled to the top"));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ProfileViewTest, SettingsButton) {
    ProfileView& page = show();
    EXPECT_EQ(page.settingsButton()->text(), u"Settings…"_s);
    EXPECT_EQ(page.settingsButton()->symbol(), u"gearshape"_s);
    EXPECT_EQ(page.settingsButton()->toolTip(), u"Ludora Settings (Ctrl+,)"_s);
    page.settingsButton()->click();
    EXPECT_EQ(shell.settingsOpened, 1);
}

// Checks the step from the end of the left column to the start of the right one, where a tab order
// left to creation order could go astray once goal rows are remade.
TEST_F(ProfileViewTest, TabFollowsTheReadingOrder) {
    Prefs::saveGoals({{u"5"_s, {Prefs::dayKey(now.addDays(3)), u"Goal"_s}}});
    // Well above 1100, so the page has two columns and the theme picker stands on the right.
    ProfileView& page = show(1400);
    // The tab order is set again once the goal rows are remade with their counts.
    ASSERT_TRUE(waitUntil([&] { return page.model().goalRoundsApplied() > 0; }, "the goal counted"));
    drainEvents();
    ASSERT_FALSE(page.goalsList()->rows().isEmpty());
    // From the goal's remove button, Tab goes to the theme picker on the right.
    QWidget* remove = page.goalsList()->rows().last()->removeButton();
    // The focus chain also holds widgets that Tab would skip, so the loop below applies the same
    // two conditions: accepts Tab focus and is visible.
    QWidget* next = remove->nextInFocusChain();
    // Tab passes over what is hidden ("Your data" while signed out).
    while (next && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()))
        next = next->nextInFocusChain();
    ASSERT_TRUE(next);
    // Any part of the picker will do, since focus lands on one of its segments.
    EXPECT_TRUE(page.themePicker()->isAncestorOf(next));
}
