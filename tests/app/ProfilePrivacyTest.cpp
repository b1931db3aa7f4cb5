// The Profile's privacy and data cards as the app wires them: the save
// dialog and the export file, the consent switch against its toast, the one
// "Clear reading history" dialog, and the deletion seen from the Profile.
#include "ShellFixture.h"
#include "app/desktop/UpdateChecks.h"
#include "app/shells/AppProfileShell.h"
#include "components/ButtonStyles.h"
#include "components/ConfirmSheet.h"
#include "components/PageTitle.h"
#include "components/PreferenceRow.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/SwitchButton.h"
#include "components/TextLabel.h"
#include "platform/NetworkPath.h"
#include "platform/Notifier.h"
#include "profile/ProfileView.h"
#include "profile/SettingsView.h"
#include "profile/privacy/DeleteAccountSheet.h"
#include "profile/privacy/PrivacyPage.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// Tests the privacy and data cards inside a real ProfileView, connected to the test service, the
// app state and an UpdateChecks instance that runs on the stubs defined here. The fixture
// registers that instance as the shared one and builds the shell and the view as children of a
// plain window, then takes it all down in a fixed order. Tests click the page's buttons, wait for
// asynchronous work by polling, and compare widgets, toasts, saved files and the requests the
// service received.
class QuietNotifier : public Notifier {
public:
    QCoro::Task<bool> allowed() override { co_return true; }
    // Reports success without showing anything on the desktop.
    QCoro::Task<bool> post(Notification) override { co_return true; }
};

// Gives a fixed answer, so the tests do not depend on the network of the machine they run on.
class NoNetwork : public NetworkPath {
public:
    QCoro::Task<bool> isCheap() override { co_return false; }
};

class ProfilePrivacyTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        checks = std::make_unique<UpdateChecks>(
            UpdateChecks::Options{.api = api.get(), .notifier = &notifier, .network = &network});
        // For the length of a test, code that looks up the shared UpdateChecks gets this instance.
        checksScope = std::make_unique<SharedInstanceScope<UpdateChecks>>(*checks);
        window = std::make_unique<QWidget>();
        window->resize(1000, 900);
        // The shell and the view are children of the window, which deletes them; the fixture's raw
        // pointers are valid only as long as it exists.
        shell = new AppProfileShell(*state, window.get());
        view = new ProfileView(ProfileModel::Options{api.get(), nullptr, nullptr, shell, {}}, window.get());
        view->resize(1000, 900);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        drainEvents();
    }
    void TearDown() override {
        // Null when a test has destroyed the window itself, as the deletion test does. Otherwise
        // the goal rounds must finish before the window takes the view and its model away.
        if (view) {
            EXPECT_TRUE(
                waitUntil([&] { return view->model().goalRoundsRunning() == 0; }, "the goal rounds to end"));
        }
        window.reset();
        // The scope refers to the checks, so it ends before they are destroyed.
        checksScope.reset();
        checks.reset();
        ShellFixture::TearDown();
    }
    static ::testing::AssertionResult waitFor(const std::function<bool()>& done, int ms = 10000) {
        return waitUntil(done, "the awaited state", ms);
    }
    static QFileDialog* saveDialog() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A dialog that was closed but not yet deleted is hidden and therefore passed over, so
            // the second export cannot pick up the first one's dialog.
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                return d;
        }
        return nullptr;
    }
    // Empty without a toast, so a missing toast shows up as a failed comparison.
    QString toastText() const { return state->toast() ? state->toast()->text : QString(); }
    PrivacyPage& privacy() const { return view->privacy(); }

    // The checks receive the addresses of these two stubs. Members are destroyed in reverse order,
    // so declaring the stubs first makes them outlive the checks.
    QuietNotifier notifier;
    NoNetwork network;
    std::unique_ptr<UpdateChecks> checks;
    std::unique_ptr<SharedInstanceScope<UpdateChecks>> checksScope;
    std::unique_ptr<QWidget> window;
    AppProfileShell* shell = nullptr;
    ProfileView* view = nullptr;
};

TEST_F(ProfilePrivacyTest, TheCardsStandWhereTheyBelong) {
    EXPECT_EQ(view->rightColumn().last(), privacy().privacyCard());
    EXPECT_FALSE(privacy().dataCard()->isVisible()); // an account's only
    EXPECT_TRUE(privacy().aboutFooter()->isVisible());
    EXPECT_TRUE(view->isAncestorOf(privacy().aboutFooter()));
    QLabel* version = privacy().versionLabel();
    // Only the fixed beginning is compared, so the test survives a change of version.
    EXPECT_TRUE(version->text().startsWith(u"Ludora for Linux · version "_s));
    EXPECT_EQ(version->textFormat(), Qt::PlainText);
    EXPECT_TRUE(version->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The footer comes after every card, also in two columns.
    for (int width : {1000, 1400}) {
        window->resize(width, 900);
        view->resize(width, 900);
        drainEvents();
        // The footer and the cards can have different parents, so both are mapped into the view's
        // coordinates. A card at y 300 that is 200 high then needs the footer at 500 or lower.
        const int footerTop = privacy().aboutFooter()->mapTo(view, QPoint()).y();
        for (QWidget* card : view->leftColumn() + view->rightColumn())
            EXPECT_GE(footerTop, card->mapTo(view, QPoint()).y() + card->height()) << width;
    }
    signIn();
    EXPECT_TRUE(waitUntil([&] { return privacy().dataCard()->isVisible(); }, "the data card"));
    EXPECT_EQ(view->leftColumn().last(), privacy().dataCard());
}

TEST_F(ProfilePrivacyTest, TheExportIsSavedWhereTheDialogSaysAndOwnerOnly) {
    signIn();
    drainEvents();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"chosen.json"_s);

    privacy().exportButton()->click();
    // The dialog opens asynchronously: click() returns first and the test polls for it.
    ASSERT_TRUE(waitFor([] { return saveDialog() != nullptr; }));
    QFileDialog* dialog = saveDialog();
    EXPECT_EQ(dialog->windowTitle(), u"Save your Ludora data"_s);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"JSON (*.json)"_s});
    // selectedFiles() returns absolute paths, so only the end is compared with the suggested name.
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(
        PrivacyModel::suggestedFileName(QDateTime::currentDateTime())));
    // The app stays responsive and the button keeps its spinner meanwhile.
    EXPECT_TRUE(privacy().model().exporting());
    EXPECT_FALSE(privacy().exportButton()->isEnabled());
    EXPECT_TRUE(privacy().exportSpinner()->isVisible());

    // Typed into the name field, as a user would.
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_TRUE(name);
    name->setText(path);
    // accept() is protected in QFileDialog but public in QDialog; it is virtual, so the call
    // through the base still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept(); // as the Save button does
    // As the app's event loop would, before the queued answer arrives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitFor([&] { return !privacy().model().exporting(); }));
    EXPECT_EQ(toastText(), u"Your data was saved"_s);
    EXPECT_EQ(state->toast()->actionTitle, u"Show in File Manager"_s);
    EXPECT_FALSE(state->toast()->isError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).object().contains(u"account"_s));
    // For a file of the current user Qt sets the User flags besides the Owner flags. With the User
    // read and write bits masked out, exactly owner read and write must remain, mode 0600; any
    // group, other or execute bit fails.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(privacy().exportButton()->isEnabled());
    EXPECT_FALSE(privacy().exportSpinner()->isVisible());
    EXPECT_EQ(privacy().exportButton()->text(), u"Download my data…"_s);

    // Cancelled: no file, no new toast, the button back.
    state->setToast(std::nullopt);
    privacy().exportButton()->click();
    ASSERT_TRUE(waitFor([] { return saveDialog() != nullptr; }));
    saveDialog()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitFor([&] { return !privacy().model().exporting(); }));
    EXPECT_FALSE(state->toast().has_value());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"chosen.json"_s});

    // Deleted before it answers (its window went away): the export ends all
    // the same, with nothing saved.
    privacy().exportButton()->click();
    ASSERT_TRUE(waitFor([] { return saveDialog() != nullptr; }));
    // Destroying the dialog emits neither accepted nor rejected, so the export has to notice the
    // destruction itself or it would wait forever.
    delete saveDialog();
    ASSERT_TRUE(waitFor([&] { return !privacy().model().exporting(); }));
    EXPECT_FALSE(state->toast().has_value());
    EXPECT_TRUE(privacy().exportButton()->isEnabled());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"chosen.json"_s});
}

TEST_F(ProfilePrivacyTest, TheConsentToastSaysWhatWasAskedTheSwitchWhatTheServiceKept) {
    signIn();
    EXPECT_TRUE(waitUntil([&] { return privacy().consentRow()->isVisible(); }, "the consent row"));
    SwitchButton* button = privacy().consentSwitch();
    ASSERT_TRUE(privacy().consentRow()->isVisible());
    ASSERT_FALSE(button->isChecked());
    // The click asks for consent and the service answers that it is still off. The two now differ,
    // so the toast must follow the request, "Analytics allowed", and the switch the answer,
    // unchecked.
    service->script(u"consent"_s, demo::HttpReply::json({{u"ok"_s, true}, {u"consent"_s, false}}));
    button->click();
    // Waiting for the service: the old state, disabled, dimmed.
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(privacy().consentRow()->dimmed());
    // click() does nothing on a disabled button, which is how the waiting state keeps a second
    // request away; the count of 1 below confirms it.
    button->click(); // no second request
    ASSERT_TRUE(waitFor([&] { return !privacy().model().consentBusy(); }));
    EXPECT_EQ(service->requests(u"consent"_s).size(), 1);
    EXPECT_EQ(toastText(), u"Analytics allowed"_s);
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(privacy().consentRow()->dimmed());

    // The service keeps it on: the switch follows.
    button->click();
    ASSERT_TRUE(waitFor([&] { return !privacy().model().consentBusy(); }));
    EXPECT_EQ(toastText(), u"Analytics allowed"_s);
    EXPECT_TRUE(button->isChecked());

    // Flags without analytics consent: no row.
    api->setFlag(u"analytics"_s, false);
    EXPECT_FALSE(privacy().consentRow()->isVisible());
}

TEST_F(ProfilePrivacyTest, ClearingTheHistoryAsksOnceInTheProfilesDialog) {
    // No sign-in is needed, because the history being cleared is the one on this computer.
    privacy().clearHistoryButton()->click();
    ConfirmSheet* box = view->dialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->titleLabel()->text(), u"Clear reading history on this computer?"_s);
    privacy().clearHistoryButton()->click();
    drainEvents();
    int open = 0;
    // Counts visible sheets only, since a closed one may still exist as a child until it is
    // deleted.
    for (ConfirmSheet* b : window->findChildren<ConfirmSheet*>())
        open += b->isVisible() ? 1 : 0;
    EXPECT_EQ(open, 1);
    // The dialog is fetched again rather than taken from box, in case the second click replaced
    // it.
    ASSERT_EQ(view->dialog()->actionButton()->text(), u"Clear"_s);
    view->dialog()->actionButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }, "the toast"));
    EXPECT_EQ(toastText(), u"Local reading history cleared"_s);
}

TEST_F(ProfilePrivacyTest, AfterDeletionTheProfileIsSignedOutAndTheKeyringForgetsTheAccount) {
    signIn();
    // Waits until the cookies from signing in have been written, so the deletion has stored data
    // to remove.
    run(api->cookieWritesIdle());
    drainEvents();
    QSettings().setValue(u"update_alerts"_s, true);
    // Makes the checks act on the setting just written. They must be active before the deletion,
    // or finding them stopped afterwards would prove nothing.
    checks->reschedule();
    ASSERT_TRUE(checks->activity());
    // The settings window, open beside the main one.
    auto settings =
        std::make_unique<SettingsView>(ProfileModel::Options{api.get(), nullptr, nullptr, shell, {}});
    settings->show();
    ASSERT_TRUE(settings->general()->alertsSwitch()->isChecked());
    privacy().deleteButton()->click();
    DeleteAccountSheet* sheet = view->deleteSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    privacy().deleteButton()->click(); // the same sheet, not a second
    EXPECT_EQ(window->findChildren<DeleteAccountSheet*>().size(), 1);
    // The button stays disabled while the confirmation word and the password are missing.
    EXPECT_FALSE(sheet->deleteButton()->isEnabled());
    sheet->confirmField()->setText(u"DELETE"_s);
    sheet->passwordField()->setText(service->demoPassword());
    QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !view->deleteSheet(); }));

    EXPECT_EQ(toastText(), u"Your account was deleted"_s);
    EXPECT_FALSE(state->toast()->isError);
    EXPECT_FALSE(api->user().has_value());
    // A missing key also reads as false, so removing the setting and switching it off both pass.
    EXPECT_FALSE(QSettings().value(u"update_alerts"_s).toBool());
    EXPECT_FALSE(checks->activity()); // the checks stopped with the alerts
    EXPECT_FALSE(view->alertsRow()->switchButton()->isChecked());
    EXPECT_FALSE(settings->general()->alertsSwitch()->isChecked());
    EXPECT_EQ(view->header()->note(), u"Not signed in"_s);
    EXPECT_EQ(view->accountButton()->text(), u"Sign in or create account"_s);
    EXPECT_FALSE(privacy().dataCard()->isVisible());

    // What the keyring keeps brings nobody back.
    run(api->cookieWritesIdle());
    for (const QByteArray& item : secrets->items) {
        EXPECT_FALSE(item.contains(service->demoEmail().toUtf8()));
        EXPECT_FALSE(item.contains(service->demoPassword().toUtf8()));
    }
    // Torn down from the outside in: the views, then the state, then the client they were built
    // on.
    settings.reset();
    window.reset();
    // The window has just deleted the view; null tells TearDown not to query its model.
    view = nullptr;
    state.reset();
    // A new client plays the part of the next start of the app: bootstrap() must not find a
    // session to restore.
    api = makeApi();
    run(api->bootstrap());
    EXPECT_FALSE(api->user().has_value());
}

} // namespace
} // namespace ludora::test
