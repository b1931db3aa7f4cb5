// Privacy, the data export and account deletion against the demo service:
// the consent toast against the switch, the export file, the deletion
// sheet's checks and the state after an account is gone.
#include "../service/StoredSettings.h"
#include "../support/DemoFixture.h"
#include "../support/PrefsHeard.h"
#include "../support/TestSupport.h"
#include "components/ButtonStyles.h"
#include "components/TextLabel.h"
#include "profile/privacy/DeleteAccountSheet.h"
#include "profile/privacy/model/DeleteAccountModel.h"
#include "profile/privacy/model/PrivacyModel.h"
#include "service/Api.h"
#include "service/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// One toast as the shell's callbacks received it. Both kinds go into the same list, and an empty
// actionTitle marks the plain one, so a test can check number and order together.
struct ToastSeen {
    QString text;
    bool isError = false;
    QString actionTitle;
};

// Runs the privacy models against the demo service with a shell whose callbacks only write into
// the fields below. The callbacks capture the fixture, so nothing built from shell() may call them
// after the test has ended.
class PrivacyTest : public DemoFixture {
protected:
    // Each call makes a new shell, but all of them record into the same fields, so toasts from two
    // models in one test would land in one list.
    PrivacyShell shell() {
        PrivacyShell s;
        s.api = api.get();
        s.showToast = [this](const QString& text, bool isError) { toasts.append({text, isError, {}}); };
        s.showActionToast = [this](const QString& text, const QString& title, std::function<void()> action) {
            toasts.append({text, false, title});
            lastAction = std::move(action);
        };
        // The lambda only forwards to choose() and is no coroutine itself, so its capture need not
        // outlive the call. choose() takes the name by value, which keeps it in the coroutine's
        // own frame.
        s.chooseSavePath = [this](const QString& name) { return choose(name); };
        s.revealFile = [this](const QString& path) { revealed = path; };
        s.rescheduleChecks = [this] { ++reschedules; };
        return s;
    }
    // Plays the save dialog and answers at once, without suspending. It notes the offered name
    // first, so an empty `suggested` means the dialog was never asked for.
    QCoro::Task<std::optional<QString>> choose(QString name) {
        suggested = name;
        const std::optional<QString> answer = chosen; // the promise moves what it is given
        co_return answer;
    }
    void signIn() { run(api->login(service->demoEmail(), service->demoPassword())); }
    // Gives up after ten seconds by default and returns the reason as an assertion result, so
    // ASSERT_TRUE can stop a test before it reads a state that never came.
    static ::testing::AssertionResult waitFor(const std::function<bool()>& done, int ms = 10000) {
        return waitUntil(done, "the awaited state", ms);
    }

    QList<ToastSeen> toasts;
    // Held and not run, so that a test presses the toast's button itself. It is empty until an
    // action toast has come, and calling an empty std::function throws.
    std::function<void()> lastAction;
    // The dialog's answer: a path, or no value for Cancel. Set it before the export starts,
    // because choose() copies it when asked.
    std::optional<QString> chosen;
    QString suggested;
    QString revealed;
    int reschedules = 0;
};

TEST(ExportWriter, PayloadAndBytes) {
    // A missing `export` member, an array and a plain text all read as an empty object; only an
    // object is passed on as it is.
    EXPECT_EQ(PrivacyModel::exportPayload({}), QJsonObject());
    EXPECT_EQ(PrivacyModel::exportPayload({{u"export"_s, QJsonArray{1}}}), QJsonObject());
    EXPECT_EQ(PrivacyModel::exportPayload({{u"export"_s, u"text"_s}}), QJsonObject());
    // Both levels are given in the wrong order, zeta before alpha and y before b, so a writer that
    // kept this order would fail the comparisons below.
    const QJsonObject payload{{u"zeta"_s, 1}, {u"alpha"_s, QJsonObject{{u"y"_s, 1}, {u"b"_s, 2}}}};
    EXPECT_EQ(PrivacyModel::exportPayload({{u"export"_s, payload}}), payload);
    const QString text = QString::fromUtf8(PrivacyModel::exportBytes(payload));
    // Sorted at every depth, one member a line.
    EXPECT_LT(text.indexOf(u"\"alpha\""_s), text.indexOf(u"\"zeta\""_s));
    EXPECT_LT(text.indexOf(u"\"b\""_s), text.indexOf(u"\"y\""_s));
    // The payload takes seven lines: the outer brace, alpha with its brace, b, y, the inner
    // closing brace, zeta and the last brace. That makes six line breaks, or seven when the text
    // also ends with one.
    EXPECT_GE(text.count(u'\n'), 6);
    // Even an empty object spans two lines. Trimming leaves it open whether the text ends with a
    // line break.
    EXPECT_EQ(PrivacyModel::exportBytes({}).trimmed(), "{\n}");
    // Month and day are padded to two digits, 3 to 03 and 9 to 09, which keeps the names in date
    // order when sorted as text.
    EXPECT_EQ(PrivacyModel::suggestedFileName(QDateTime(QDate(2026, 3, 9), QTime(12, 0))),
              u"vantrel-data-2026-03-09.json"_s);
}

TEST(ExportWriter, WritesWholeAndPrivate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.json"_s);
    // An existing, world-readable file is replaced by an owner-only one.
    {
        // The inner block closes the old file before the export runs, so its bytes and permissions
        // are on the disk by then.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                           QFileDevice::ReadGroup);
    }
    // writeExport answers with no value on success and with a text to show on failure, hence
    // has_value() is expected false here.
    EXPECT_FALSE(PrivacyModel::writeExport("{\n}\n", path).has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\n}\n");
    // On Unix, Qt reports the current user's rights beside the owner's. The User flags are masked
    // out, and any group or other right still left would break the equality.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A folder that is not there: an error, nothing written.
    const QString missing = dir.filePath(u"no/such/data.json"_s);
    EXPECT_TRUE(PrivacyModel::writeExport("{}", missing).has_value());
    EXPECT_FALSE(QFile::exists(missing));
}

// A write the disk refuses says why, and leaves the file already there and
// no copy beside it.
TEST(ExportWriter, ARefusedWriteSaysWhyAndLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.json"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // 262144 bytes against a limit of 65536: the write starts well and is refused partway, which
    // is harder to undo than a file that never opened.
    const QByteArray bytes(qsizetype(256) * 1024, 'x');
    std::optional<QString> error;
    {
        // The limit object lives in a block of its own, so it is gone before the next write is
        // tried; `error` is declared outside to survive it.
        FileSizeLimit limit(rlim_t(64) * 1024); // the system's own refusal: EFBIG
        error = PrivacyModel::writeExport(bytes, path);
    }
    // This refusal is told in the system's own words with a full stop added. Both sides take them
    // from qt_error_string, so the check does not depend on the language.
    EXPECT_EQ(error, QString(qt_error_string(EFBIG) + u'.'));

    // A full disk, as /dev/full is: every write fails with ENOSPC.
    const auto full = [](int, const char* data, qint64 size) {
        const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        const int result = writeAllTo(fd, data, size);
        ::close(fd);
        return result;
    };
    // A full disk has a sentence of its own, unlike the limit above, which is passed on in the
    // system's words.
    EXPECT_EQ(PrivacyModel::writeExport(bytes, path, full), u"The disk is full."_s);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    // Hidden files are listed too, so a staged copy with a leading dot would also be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"data.json"_s});
}

// An export killed after its last byte, before the rename, leaves its full
// staged copy beside the file; the next start or export removes it.
TEST(ExportWriter, AKilledExportsCopyIsRemovedLater) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.json"_s);
    const QByteArray bytes(4096, 'x');
    // Runs an export in a forked child whose writer puts down every byte and then kills the
    // process, so the step after the writer never runs. SIGKILL cannot be caught: no destructor or
    // cleanup gets a chance to remove the copy.
    const auto killedBeforeTheRename = [&] {
        // Writes out pending settings before the fork, so the child does not inherit unsaved
        // changes of this process.
        QSettings().sync();
        const pid_t child = ::fork();
        if (child == 0) {
            PrivacyModel::writeExport(bytes, path, [](int fd, const char* data, qint64 size) {
                writeAllTo(fd, data, size);
                ::raise(SIGKILL);
                // Never reached after the signal; it only gives the lambda its return type.
                return 0;
            });
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that came back from writeExport would leave through _exit(1) and count as a
        // normal exit, so this fails unless the writer really ran.
        ASSERT_TRUE(WIFSIGNALED(status));
        QSettings().sync(); // what the killed process stored
        const QFileInfoList left = QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden);
        // Exactly one file: the staged copy, with no data.json beside it. The folder must
        // therefore be empty before each call of this lambda.
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(left[0].fileName().startsWith(u"data.json."_s));
        EXPECT_EQ(left[0].size(), bytes.size());
    };

    killedBeforeTheRename();
    // A file of the user's with a name like it is no leftover of ours.
    const QString mine = dir.filePath(u"data.json.backup"_s);
    {
        QFile backup(mine);
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    }
    PrivacyModel::removeExportLeftovers(); // as at start
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"data.json.backup"_s});
    // Cleared away because the next round expects a single file in the folder.
    ASSERT_TRUE(QFile::remove(mine));

    killedBeforeTheRename();
    const QString other = dir.filePath(u"other.json"_s);
    // The second way to clean up: an export to another name in the folder also removes the copy
    // left for data.json.
    EXPECT_FALSE(PrivacyModel::writeExport("{}", other).has_value());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"other.json"_s});
}

TEST_F(PrivacyTest, TheExportGoesWhereTheUserChose) {
    signIn();
    QTemporaryDir dir;
    chosen = dir.filePath(u"mine.json"_s);
    PrivacyModel m(shell());
    m.startExport();
    // The flag is up as soon as startExport() returns, so waiting for it to drop cannot succeed
    // before the work has begun.
    EXPECT_TRUE(m.exporting());
    ASSERT_TRUE(waitFor([&] { return !m.exporting(); }));
    EXPECT_TRUE(suggested.startsWith(u"vantrel-data-"_s));
    // Asserted rather than expected, because the next lines read the first entry.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Your data was saved"_s);
    EXPECT_EQ(toasts[0].actionTitle, u"Show in File Manager"_s);
    // Presses the toast's button; revealFile must then get the very path the user chose.
    lastAction();
    EXPECT_EQ(revealed, *chosen);
    QFile file(*chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw text is kept beside the parsed object. The search for secrets goes over all of it,
    // so a secret at any depth, as a key or as a value, would be found.
    const QByteArray bytes = file.readAll();
    const QJsonObject data = QJsonDocument::fromJson(bytes).object();
    for (const char* key : {"account", "library", "history", "comments", "saved_pages"})
        EXPECT_TRUE(data.contains(QLatin1String(key))) << key;
    // Nothing that opens the account.
    for (const QByteArray& secret :
         {service->demoPassword().toUtf8(), api->csrf().toUtf8(), QByteArray("hash"), QByteArray("salt"),
          QByteArray("csrf"), QByteArray("session")})
        EXPECT_FALSE(bytes.contains(secret)) << secret.constData();

    // Cancelled: nothing written, no toast.
    toasts.clear();
    // No value stands for Cancel in the dialog.
    chosen.reset();
    m.startExport();
    ASSERT_TRUE(waitFor([&] { return !m.exporting(); }));
    EXPECT_TRUE(toasts.isEmpty());

    // Refused by the service: its word, no dialog.
    suggested.clear();
    service->script(u"export"_s, demo::HttpReply::error(500, u"Busy"_s));
    m.startExport();
    ASSERT_TRUE(waitFor([&] { return !m.exporting(); }));
    ASSERT_EQ(toasts.size(), 1);
    // A fixed sentence followed by the service's own message, here `Busy`.
    EXPECT_EQ(toasts[0].text, u"Could not prepare your data. Busy"_s);
    EXPECT_TRUE(toasts[0].isError);
    EXPECT_TRUE(suggested.isEmpty());
}

TEST_F(PrivacyTest, ConsentToastFollowsTheRequestTheSwitchTheService) {
    signIn();
    PrivacyModel m(shell());
    // The toast goes by what was asked, the switch by what the service answered, or by what was
    // asked when the reply is silent.
    struct Case {
        bool asked;
        std::optional<bool> answered; // none: the reply has no `consent`
        bool shown;
        QString toast;
    };
    // In the first row the user asks for yes and the service answers false: the toast still says
    // allowed while the switch ends up off. The last row is the reverse.
    const QList<Case> cases{{true, false, false, u"Analytics allowed"_s},
                            {true, std::nullopt, true, u"Analytics allowed"_s},
                            {false, std::nullopt, false, u"Analytics turned off"_s},
                            {false, true, true, u"Analytics turned off"_s}};
    for (const Case& c : cases) {
        QJsonObject reply{{u"ok"_s, true}};
        if (c.answered)
            reply.insert(u"consent"_s, *c.answered);
        // Scripted before the request is made, so that this request gets this reply.
        service->script(u"consent"_s, demo::HttpReply::json(reply));
        toasts.clear();
        m.setConsent(c.asked);
        EXPECT_TRUE(m.consentBusy());
        m.setConsent(!c.asked); // a second flip waits for the first
        ASSERT_TRUE(waitFor([&] { return !m.consentBusy(); }));
        EXPECT_EQ(m.consentIsOn(), c.shown) << c.toast.toStdString();
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts[0].text, c.toast);
    }
    // Four cases with two flips each send four requests, so a flip made while one is under way is
    // dropped and not sent later.
    EXPECT_EQ(service->requests(u"consent"_s).size(), cases.size());
    EXPECT_EQ(service->requests(u"consent"_s).first().params.value(u"value"_s), u"yes"_s);

    // The last case left the switch on, so the failing request asks for off and the switch has to
    // come back to on.
    const bool before = m.consentIsOn();
    service->script(u"consent"_s, demo::HttpReply::error(500, u"Nope"_s));
    toasts.clear();
    m.setConsent(!before);
    ASSERT_TRUE(waitFor([&] { return !m.consentBusy(); }));
    EXPECT_EQ(m.consentIsOn(), before);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Preference not saved: Nope"_s);
    EXPECT_TRUE(toasts[0].isError);
}

TEST_F(PrivacyTest, ClearingSearchesAndTheAboutLine) {
    QSettings().setValue(u"recent_searches"_s, QStringList{u"a"_s, u"b"_s});
    PrivacyModel m(shell());
    // Has to listen before the searches are cleared, or the notice would be missed.
    PrefsHeard prefs;
    m.clearRecentSearches();
    EXPECT_TRUE(QSettings().value(u"recent_searches"_s).toStringList().isEmpty());
    EXPECT_TRUE(prefs.heard(u"recent_searches"_s));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Recent searches cleared"_s);
    EXPECT_TRUE(m.pageAddress(u"privacy.php"_s).endsWith(u"/vantrel/privacy.php"_s));
    // The service runs on this machine; the line ends with the bare host and shows no port.
    EXPECT_TRUE(m.versionLine().endsWith(u" · connected to 127.0.0.1"_s));
}

TEST(DeleteAccountChecks, TheWordAndThePassword) {
    struct Case {
        QString word;
        QString password;
        bool complete;
        QString error;
    };
    // Spaces and tabs around the word are forgiven, as in the last row, but a line break after it
    // is not, and neither are small letters.
    const QList<Case> cases{
        {u"delete"_s, u"pw"_s, false, u"Type DELETE in capital letters to confirm."_s},
        {u"Delete"_s, u"pw"_s, false, u"Type DELETE in capital letters to confirm."_s},
        {u"DELETE\n"_s, u"pw"_s, false, u"Type DELETE in capital letters to confirm."_s},
        {u" \tDELETE  "_s, QString(), true, u"Enter your password."_s},
    };
    for (const Case& c : cases) {
        // An empty shell without an Api is enough, because each case is turned down before any
        // request is made.
        DeleteAccountModel m(PrivacyShell{});
        m.setConfirm(c.word);
        m.setPassword(c.password);
        EXPECT_EQ(m.confirmationComplete(), c.complete) << c.word.toStdString();
        // The password has no part in canDelete(): the last row leaves it empty and the button
        // would still be enabled. The lack is told only when the deletion is tried.
        EXPECT_EQ(m.canDelete(), c.complete);
        // A QCoro task starts running at once, so the checks are done and the error is set when
        // the call returns, without an event loop.
        auto task = m.deleteAccount();
        EXPECT_EQ(m.error(), c.error);
        EXPECT_FALSE(m.busy());
    }
}

TEST_F(PrivacyTest, AWrongPasswordStaysInTheSheet) {
    signIn();
    DeleteAccountSheet sheet(shell());
    sheet.confirmField()->setText(u"DELETE"_s);
    sheet.passwordField()->setText(u"wrong password"_s);
    // click() does nothing on a disabled button, so the test stops here if the two texts did not
    // enable it.
    ASSERT_TRUE(sheet.deleteButton()->isEnabled());
    sheet.deleteButton()->click();
    EXPECT_TRUE(sheet.model().busy());
    sheet.deleteButton()->click(); // one request at a time
    ASSERT_TRUE(waitFor([&] { return !sheet.model().busy(); }));
    EXPECT_EQ(service->requests(u"delete_account"_s).size(), 1);
    EXPECT_EQ(sheet.model().error(), u"That password isn’t right."_s);
    // Both fields keep their texts, so the user corrects the password without typing the
    // confirmation again.
    EXPECT_EQ(sheet.passwordField()->text(), u"wrong password"_s);
    EXPECT_EQ(sheet.confirmField()->text(), u"DELETE"_s);
    EXPECT_TRUE(api->user().has_value());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(PrivacyTest, TheInlineErrorGrowsTheSheetInsteadOfCuttingTheFields) {
    signIn();
    DeleteAccountSheet sheet(shell());
    // Needed before measuring: the layout sets the real sizes, and isVisible() is true for the
    // error label only inside a shown sheet.
    sheet.show();
    const int fieldHeight = sheet.passwordField()->height();
    const int before = sheet.height();
    EXPECT_EQ(sheet.width(), DeleteAccountSheet::kWidth);
    sheet.confirmField()->setText(u"DELETE"_s);
    sheet.passwordField()->setText(u"wrong password"_s);
    sheet.deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return !sheet.model().busy(); }));
    ASSERT_TRUE(sheet.errorLabel()->isVisible());
    // Showing the label posts a layout request. It is delivered here by hand, so the heights below
    // are read after the sheet has been laid out again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(sheet.height(), before);
    // Tall enough for the wrapped texts at its width, nothing squeezed.
    EXPECT_GE(sheet.height(), sheet.layout()->totalHeightForWidth(sheet.width()));
    EXPECT_EQ(sheet.width(), DeleteAccountSheet::kWidth);
    const QList<QWidget*> parts = {sheet.confirmField(), sheet.passwordField(), sheet.errorLabel(),
                                   sheet.deleteButton(), sheet.cancelButton()};
    for (QWidget* part : parts) {
        SCOPED_TRACE(part->accessibleName().toStdString());
        // The part's rectangle in the sheet's coordinates, since a part may sit inside another
        // widget with coordinates of its own.
        const QRect inSheet(part->mapTo(&sheet, QPoint()), part->size());
        EXPECT_TRUE(sheet.rect().contains(inSheet));
    }
    EXPECT_EQ(sheet.passwordField()->height(), fieldHeight);
    EXPECT_EQ(sheet.confirmField()->height(), fieldHeight);
    // The label wraps, so the height it needs depends on the width it got; a smaller height would
    // cut the last line.
    EXPECT_GE(sheet.errorLabel()->height(), sheet.errorLabel()->heightForWidth(sheet.errorLabel()->width()));
}

TEST_F(PrivacyTest, AfterDeletionNobodyIsSignedIn) {
    signIn();
    // Turned on first, so that the deletion has something to turn off.
    QSettings().setValue(u"update_alerts"_s, true);
    PrefsHeard prefs;
    DeleteAccountSheet sheet(shell());
    sheet.show();
    sheet.confirmField()->setText(u" DELETE"_s);
    sheet.passwordField()->setText(service->demoPassword());
    // Return in the password field has to start the deletion just as the button does.
    QTest::keyClick(sheet.passwordField(), Qt::Key_Return);
    // The sheet hides itself only when the deletion has succeeded, so this is also the sign that
    // the reply is in.
    ASSERT_TRUE(waitFor([&] { return !sheet.isVisible(); }));
    EXPECT_EQ(service->requests(u"delete_account"_s).last().params.value(u"password"_s),
              service->demoPassword());
    EXPECT_FALSE(api->user().has_value());
    EXPECT_FALSE(QSettings().value(u"update_alerts"_s).toBool());
    EXPECT_TRUE(prefs.heard(u"update_alerts"_s));
    EXPECT_EQ(reschedules, 1);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Your account was deleted"_s);
    EXPECT_FALSE(toasts[0].isError);
    // The sheet object still exists after closing and must not hold on to the password.
    EXPECT_TRUE(sheet.passwordField()->text().isEmpty());
    // The account is gone on the service too.
    EXPECT_THROW(run(api->login(service->demoEmail(), service->demoPassword())), ApiError);
}

// The sheet may close while the deletion runs: it still turns the alerts off
// and says so.
TEST_F(PrivacyTest, ADeletionEndingAfterTheSheetClosedStillTellsIt) {
    signIn();
    QSettings().setValue(u"update_alerts"_s, true);
    // Holds back one reply by 200 ms, so the deletion is still waiting when the model is destroyed
    // below.
    service->fault(u"delete_account"_s, demo::Fault::delayed(200), 1);
    auto model = std::make_unique<DeleteAccountModel>(shell());
    model->setConfirm(u"DELETE"_s);
    model->setPassword(service->demoPassword());
    QCoro::Task<> deleting = model->deleteAccount();
    // The coroutine has already started and sent its request. From here on it may use only what it
    // holds itself, not the model's members.
    model.reset();
    // The task was kept outside the model, so the test can still wait for its end.
    run(std::move(deleting));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, u"Your account was deleted"_s);
    EXPECT_FALSE(QSettings().value(u"update_alerts"_s).toBool());
    EXPECT_EQ(reschedules, 1);
}

} // namespace
