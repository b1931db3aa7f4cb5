// The settings window's tabs: what they show from an empty store, the keys
// their controls write, a change made on the Profile or in the reader
// showing here at once, the alert switches, the account row and storage.
#include "profile/SettingsView.h"
#include "ProfileFixture.h"
#include "components/ButtonStyles.h"
#include "components/ConfirmSheet.h"
#include "components/PreferenceRow.h"
#include "components/SegmentedPicker.h"
#include "components/SwitchButton.h"
#include "components/TextLabel.h"
#include "profile/BoundSettings.h"
#include "profile/ProfileView.h"
#include "reader/model/ReaderSettings.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Owns the settings window under test. A test first fills the store if it needs to, then calls
// show(), and the window lives until TearDown().
class SettingsViewTest : public ProfileFixture {
protected:
    // Builds the window from the fixture's options and returns once it is exposed and the queued
    // events have run, so tests start from a settled state. The exposure check is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    SettingsView& show() {
        view = std::make_unique<SettingsView>(options());
        view->resize(SettingsView::kWidth, 500);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        drainEvents();
        return *view;
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down. Left to the member's own
        // destructor, it would outlive ProfileFixture::TearDown().
        view.reset();
        ProfileFixture::TearDown();
    }
    std::unique_ptr<SettingsView> view;
};

} // namespace

TEST_F(SettingsViewTest, TabsInOrder) {
    SettingsView& settings = show();
    QTabWidget* tabs = settings.tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), u"General"_s);
    EXPECT_EQ(tabs->tabText(1), u"Reader"_s);
    EXPECT_EQ(tabs->tabText(2), u"Storage"_s);
    EXPECT_EQ(settings.width(), SettingsView::kWidth);
    // The preferred height belongs to the current tab, so each tab is selected before its height
    // is checked. The constants are lower bounds: a tab may ask for more.
    EXPECT_GE(settings.preferredHeight(), SettingsView::kGeneralHeight);
    tabs->setCurrentIndex(1);
    EXPECT_GE(settings.preferredHeight(), SettingsView::kReaderHeight);
    tabs->setCurrentIndex(2);
    EXPECT_GE(settings.preferredHeight(), SettingsView::kStorageHeight);
}

TEST_F(SettingsViewTest, WhatAnEmptyStoreShows) {
    SettingsView& settings = show();
    GeneralSettings* general = settings.general();
    // Fatal, since the lines below index into the list.
    ASSERT_EQ(general->themeButtons().size(), 3);
    EXPECT_TRUE(general->themeButtons()[0]->isChecked());
    EXPECT_EQ(general->themeButtons()[0]->text(), u"Dark"_s);
    EXPECT_EQ(general->themeButtons()[2]->text(), u"Match the system"_s);
    EXPECT_FALSE(general->alertsSwitch()->isChecked());
    EXPECT_FALSE(general->commuteSwitch()->isChecked());
    ReaderDefaults* reader = settings.reader();
    EXPECT_EQ(reader->readingMode()->currentText(), u"Vertical scroll (webtoon)"_s);
    EXPECT_FALSE(reader->rightToLeft()->isChecked());
    EXPECT_EQ(reader->fit()->currentText(), u"Whole page"_s);
    EXPECT_TRUE(reader->spreads()->isChecked());
    EXPECT_FALSE(reader->crop()->isChecked());
    EXPECT_TRUE(reader->tapZones()->isChecked());
    EXPECT_EQ(reader->look()->currentText(), u"Original"_s);
    EXPECT_EQ(reader->look()->count(), 10);
    // The label counts from 1 while the stored level counts from 0, so the default shown as 4 is
    // level 3.
    EXPECT_EQ(reader->speedLabel()->text(), u"Auto-scroll speed: 4 of 10"_s);
    EXPECT_TRUE(reader->autoNext()->isChecked());
    // Nothing was written by showing them.
    EXPECT_TRUE(QSettings().allKeys().isEmpty()) << QSettings().allKeys().join(u',').toStdString();
}

// The bad values go into the store before the window is built, so it meets them on its first read.
// Levels end at 9 and the ten looks at index 9, so 12 and 11 both lie outside. Each falls back to
// its default instead of the nearest valid value.
TEST_F(SettingsViewTest, OutOfRangeValuesShowTheDefault) {
    QSettings().setValue(u"scroll_level"_s, 12);
    QSettings().setValue(u"reader_filter"_s, 11);
    QSettings().setValue(u"reader_fit"_s, u"wide"_s);
    // Spreads default to on, so a checked switch shows that the unreadable text gave the default
    // and was not taken as false.
    QSettings().setValue(u"reader_spreads"_s, u"maybe"_s);
    SettingsView& settings = show();
    EXPECT_EQ(settings.reader()->speedLabel()->text(), u"Auto-scroll speed: 4 of 10"_s);
    EXPECT_EQ(settings.reader()->look()->currentText(), u"Original"_s);
    EXPECT_EQ(settings.reader()->fit()->currentText(), u"Whole page"_s);
    EXPECT_TRUE(settings.reader()->spreads()->isChecked());
}

// The box shows 1 to 10 and the store holds 0 to 9, one less than what is shown. Stepping past
// either end must change neither of them.
TEST_F(SettingsViewTest, TheStepperStaysWithinOneToTen) {
    SettingsView& settings = show();
    QSpinBox* speed = settings.reader()->speed();
    EXPECT_EQ(speed->minimum(), 1);
    EXPECT_EQ(speed->maximum(), 10);
    speed->setValue(10);
    // The fallback of -1 lies outside the stored range, so a key that was never written cannot
    // pass for a real level, least of all for 0 below.
    EXPECT_EQ(Prefs::intValue(u"scroll_level"_s, -1), 9);
    EXPECT_EQ(settings.reader()->speedLabel()->text(), u"Auto-scroll speed: 10 of 10"_s);
    // Already at the maximum: the step must neither wrap round to 1 nor write 10.
    speed->stepUp();
    EXPECT_EQ(Prefs::intValue(u"scroll_level"_s, -1), 9);
    speed->setValue(1);
    speed->stepDown();
    EXPECT_EQ(Prefs::intValue(u"scroll_level"_s, -1), 0);
    EXPECT_EQ(settings.reader()->speedLabel()->text(), u"Auto-scroll speed: 1 of 10"_s);
}

TEST_F(SettingsViewTest, ControlsWriteTheirKeys) {
    SettingsView& settings = show();
    ReaderDefaults* reader = settings.reader();
    // The Reader tab is brought to the front and its events are run before mouse clicks are aimed
    // at its controls.
    settings.tabs()->setCurrentIndex(1);
    drainEvents();
    // Emitting activated stands in for the user picking an item. It does not move the combo box
    // itself, so these three lines test only the path from the signal to the store.
    reader->readingMode()->activated(1);
    reader->fit()->activated(2);
    reader->look()->activated(6);
    // One click flips each switch from its default in an empty store: crop and right to left turn
    // on, while spreads, tap zones and auto next turn off. That is why the expected values below
    // are mixed.
    QTest::mouseClick(reader->crop(), Qt::LeftButton);
    QTest::mouseClick(reader->spreads(), Qt::LeftButton);
    QTest::mouseClick(reader->rightToLeft(), Qt::LeftButton);
    QTest::mouseClick(reader->tapZones(), Qt::LeftButton);
    QTest::mouseClick(reader->autoNext(), Qt::LeftButton);
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kPaged));
    EXPECT_EQ(BoundSettings::value(BoundSettings::kFit), 2);
    EXPECT_EQ(BoundSettings::value(BoundSettings::kLook), 6);
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kCrop));
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kSpreads));
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kRightToLeft));
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kTapZones));
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kAutoNext));
    // What the reader then reads.
    const ReaderSettings::Values values = ReaderSettings::load();
    // The fit picked as index 2 above must come back from the reader's loader as the height fit,
    // so the picker's order and the reader's values have to stay in step.
    EXPECT_EQ(values.fit, ReaderFit::height);
    EXPECT_EQ(values.look, 6);
    EXPECT_TRUE(values.trim);
    EXPECT_FALSE(values.spreadsOn);
    EXPECT_TRUE(Prefs::comicPaged(12345)); // a comic without a mode of its own
    // The shared default is paged at this point, so false can only come from the comic's own
    // stored mode.
    Prefs::setComicPaged(false, 12345);
    EXPECT_FALSE(Prefs::comicPaged(12345)); // one with its own keeps it
    settings.general()->themeButtons()[1]->click();
    EXPECT_EQ(BoundSettings::theme(), u"light"_s);
}

// Both windows are open together and neither is rebuilt, so a new value can only appear through a
// change notice. The test goes each way between them, then writes as the reader does.
TEST_F(SettingsViewTest, AChangeElsewhereShowsHereAtOnce) {
    SettingsView& settings = show();
    ProfileView profile(options());
    profile.resize(900, 900);
    profile.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&profile));
    drainEvents();

    // On the Profile.
    profile.themePicker()->segment(1)->click();
    // No events are run between the click and this check, so the other window has to be updated
    // within the click itself, not by a queued call.
    EXPECT_TRUE(settings.general()->themeButtons()[1]->isChecked());
    QTest::mouseClick(profile.tapZonesRow()->switchButton(), Qt::LeftButton);
    EXPECT_FALSE(settings.reader()->tapZones()->isChecked());
    profile.readingModePicker()->segment(1)->click();
    EXPECT_EQ(settings.reader()->readingMode()->currentIndex(), 1);
    // In the settings window, shown on the Profile.
    settings.general()->themeButtons()[2]->click();
    EXPECT_EQ(profile.themePicker()->current(), 2);
    QTest::mouseClick(settings.reader()->rightToLeft(), Qt::LeftButton);
    EXPECT_TRUE(profile.rightToLeftRow()->switchButton()->isChecked());
    // In the reader's own settings panel.
    ReaderSettings::store(ReaderSettings::kScrollLevel, 7);
    ReaderSettings::store(ReaderSettings::kFilter, 3);
    // Stored level 7 is shown as 8, the same shift by one as in the stepper.
    EXPECT_EQ(settings.reader()->speedLabel()->text(), u"Auto-scroll speed: 8 of 10"_s);
    EXPECT_EQ(settings.reader()->look()->currentIndex(), 3);
}

TEST_F(SettingsViewTest, AlertSwitches) {
    SettingsView& settings = show();
    GeneralSettings* general = settings.general();
    // Changeable while signed out; turning on asks, the answer is not looked at.
    shell.allow = false;
    // The permission will be refused, yet the switch must stay on and its value must be stored.
    QTest::mouseClick(general->alertsSwitch(), Qt::LeftButton);
    // The answer arrives later, and the alerts are rescheduled only after it, so the count of
    // reschedules is what tells the test to go on.
    EXPECT_TRUE(waitUntil([&] { return shell.reschedules == 1; }, "the answer"));
    EXPECT_TRUE(BoundSettings::value(BoundSettings::kAlerts));
    EXPECT_TRUE(general->alertsSwitch()->isChecked());
    EXPECT_EQ(shell.permissionsAsked, 1);
    EXPECT_EQ(shell.reschedules, 1);
    // Turning off asks nothing and reschedules at once, so no wait is needed here.
    QTest::mouseClick(general->alertsSwitch(), Qt::LeftButton);
    EXPECT_FALSE(BoundSettings::value(BoundSettings::kAlerts));
    EXPECT_EQ(shell.permissionsAsked, 1);
    EXPECT_EQ(shell.reschedules, 2);
    // Two clicks turn the commute switch on and off again. Each reschedules, which takes the count
    // from 2 to 4.
    QTest::mouseClick(general->commuteSwitch(), Qt::LeftButton);
    QTest::mouseClick(general->commuteSwitch(), Qt::LeftButton);
    EXPECT_EQ(shell.permissionsAsked, 1); // commute packs never ask
    EXPECT_EQ(shell.reschedules, 4);
    // The refused permission is not reported to the user either.
    EXPECT_TRUE(shell.toasts.isEmpty());
}

TEST_F(SettingsViewTest, TheAccountRow) {
    SettingsView& settings = show();
    GeneralSettings* general = settings.general();
    EXPECT_EQ(general->accountButton()->text(), u"Sign in…"_s);
    // While signed out the button only asks the shell to sign in, with one request and one raise
    // for the click. The same button signs out once there is a user.
    general->accountButton()->click();
    EXPECT_EQ(shell.signIns, 1);
    EXPECT_EQ(shell.raises, 1);

    signIn();
    EXPECT_TRUE(
        waitUntil([&] { return general->accountButton()->text() == u"Sign out"_s; }, "the account row"));
    EXPECT_EQ(general->accountEmail()->text(), service->demoEmail());
    // Signing out while the service cannot be reached still says so.
    service->fault(u"logout"_s, demo::Fault::serverError());
    general->accountButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !api->user(); }, "the sign-out"));
    // Fatal, because the checks below read the last toast and an empty list has none.
    ASSERT_TRUE(waitUntil([&] { return !shell.toasts.isEmpty(); }, "the sign-out toast"));
    EXPECT_EQ(shell.lastToast(), u"Signed out"_s);
    EXPECT_FALSE(shell.toasts.last().isError);
    EXPECT_EQ(general->accountButton()->text(), u"Sign in…"_s);

    // A user without an e-mail: an empty text before the button.
    api->setUser(QJsonObject{{u"id"_s, 3}, {u"name"_s, u"No Mail"_s}});
    EXPECT_TRUE(
        waitUntil([&] { return general->accountButton()->text() == u"Sign out"_s; }, "the account row"));
    EXPECT_EQ(general->accountEmail()->text(), QString());
    EXPECT_EQ(general->accountButton()->text(), u"Sign out"_s);
}

TEST_F(SettingsViewTest, TheStorageTab) {
    // The picture is cached before the window opens, so the first measurement already finds its
    // 7000 bytes.
    cachePicture(u"https://example.org/a.jpg"_s, 7000);
    SettingsView& settings = show();
    StorageSettings* storage = settings.storage();
    settings.tabs()->setCurrentIndex(2);
    // The cache is measured in the background of showing the tab, so its figure has to be waited
    // for.
    EXPECT_TRUE(
        waitUntil([&] { return storage->cacheValue()->text() == formatBytes(7000); }, "the cache measured"));
    EXPECT_EQ(storage->cacheValue()->text(), formatBytes(7000));
    // The figure is the number of issues, then their size. With none stored, removing is disabled,
    // but the folder can still be opened.
    EXPECT_EQ(storage->downloadsValue()->text(), u"0 · "_s + formatBytes(0));
    EXPECT_FALSE(storage->removeAllButton()->isEnabled());
    EXPECT_TRUE(storage->showFolderButton()->isEnabled());

    storage->clearButton()->click();
    EXPECT_TRUE(
        waitUntil([&] { return storage->cacheValue()->text() == formatBytes(0); }, "the cache cleared"));
    EXPECT_EQ(storage->cacheValue()->text(), formatBytes(0));
    EXPECT_TRUE(shell.toasts.isEmpty()); // this window says nothing, its figures do

    storeIssue(201);
    storeIssue(202);
    // finishDownload() is called for 202 alone, yet the figure must come to 2 and so include 201
    // as well.
    downloads->finishDownload(202);
    EXPECT_TRUE(waitUntil([&] { return storage->removeAllButton()->isEnabled(); }, "the downloads counted"));
    // Only the count is compared, as the size depends on what the fixture stored.
    EXPECT_TRUE(storage->downloadsValue()->text().startsWith(u"2 · "_s));
    // This click removes nothing yet. It opens the confirmation, and the removal starts from that
    // sheet's action button.
    storage->removeAllButton()->click();
    ConfirmSheet* box = storage->dialog();
    // Fatal, since the lines below go through this pointer.
    ASSERT_TRUE(box);
    EXPECT_EQ(box->titleLabel()->text(), u"Remove all downloaded issues?"_s);
    EXPECT_EQ(box->messageLabel()->text(),
              u"They can be downloaded again at any time. Reading positions are kept."_s);
    EXPECT_EQ(box->actionButton()->text(), u"Remove all"_s);
    box->actionButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !storage->removeAllButton()->isEnabled(); }, "the downloads removed"));
    // The download store is asked as well, so a label that merely reads 0 is not enough.
    EXPECT_EQ(downloads->count(), 0);
    EXPECT_TRUE(storage->downloadsValue()->text().startsWith(u"0 · "_s));

    storage->showFolderButton()->click();
    // Exactly one folder was opened, the downloads' own, and this works even after the last issue
    // is gone.
    EXPECT_EQ(shell.folders, QStringList{downloads->directory()});
}
