// The sign-in sheet: what a submit checks, which modes it offers, what it
// sends, what survives a close, and the password-reset exchange.
#include "../support/AccessibilityProbe.h"
#include "ShellFixture.h"
#include "account/AuthView.h"
#include "app/window/MainWindow.h"
#include "app/window/RootView.h"
#include "components/ButtonStyles.h"
#include "components/SegmentedPicker.h"
#include "components/TextLabel.h"
#include "components/TextPromptSheet.h"
#include "service/JsonReaders.h"
#include "service/TextFunctions.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Checks the sign-in sheet from its rules up to the whole window. The first tests call
// AuthModel::check and leftCharacters directly, with no sheet or service. The rest open the sheet
// through AppState inside a MainWindow, type and click as a user would, and then compare three
// things: the requests the demo service received, the texts on the sheet, and the toast left in
// the state. Replies come through the event loop, so tests wait for a condition after submitting,
// while local checks and closing are expected to take effect at once.
const QString kNameRule = u"Use 2–60 characters."_s;
const QString kEmailRule = u"Enter a valid email address."_s;
const QString kPasswordMissing = u"Enter your password."_s;
const QString kPasswordRule = u"Use 10–72 characters."_s;

// Names are counted as a reader sees them: an emoji of two UTF-16 units is one character, and so
// is "e" with a combining accent, so both are too short. Passwords are counted in UTF-8 bytes: 36
// times "é" is 72 bytes and passes, 37 times is 74 and fails.
TEST(SignInChecks, NamesInCharactersAddressesWholeAndPasswordsInBytes) {
    struct Case {
        const char* what;
        // False means signing in: the name is then ignored and the password only has to be
        // non-empty. The length rule applies when creating an account.
        bool create;
        QString name;
        QString email;
        QString password;
        // An empty error text means that the field passed.
        QString nameError;
        QString emailError;
        QString passwordError;
    };
    // An address and a password that pass, so that a row can vary one field and an error can be
    // traced to it.
    const QString ok = u"a@b.co"_s;
    const QString pw = u"correct horse"_s;
    // Spaces, tabs and a no-break space around an address are cut, but a line break at its end is
    // kept and makes the address invalid. A name made of spaces alone counts as too short.
    const Case cases[] = {
        {"one letter", true, u"A"_s, ok, pw, kNameRule, {}, {}},
        {"two letters", true, u"Al"_s, ok, pw, {}, {}, {}},
        {"sixty letters", true, QString(60, u'x'), ok, pw, {}, {}, {}},
        {"sixty-one letters", true, QString(61, u'x'), ok, pw, kNameRule, {}, {}},
        {"two letters in spaces and tabs", true, u" \tAl \t"_s, ok, pw, {}, {}, {}},
        {"only spaces", true, u"     "_s, ok, pw, kNameRule, {}, {}},
        {"one emoji (two UTF-16 units)", true, u"😀"_s, ok, pw, kNameRule, {}, {}},
        {"two emoji", true, u"😀🎉"_s, ok, pw, {}, {}, {}},
        {"sixty emoji (120 UTF-16 units)", true, u"😀"_s.repeated(60), ok, pw, {}, {}, {}},
        {"one letter with a combining accent", true, u"e\u0301"_s, ok, pw, kNameRule, {}, {}},
        {"a name is not checked when signing in", false, u"A"_s, ok, u"x"_s, {}, {}, {}},
        {"address in spaces and tabs", false, {}, u" \ta@b.co \t"_s, pw, {}, {}, {}},
        {"address after a no-break space", false, {}, u"\u00a0a@b.co"_s, pw, {}, {}, {}},
        {"no dot after the at sign", false, {}, u"a@bco"_s, pw, {}, kEmailRule, {}},
        {"a space inside", false, {}, u"a b@c.de"_s, pw, {}, kEmailRule, {}},
        {"two at signs in a row", false, {}, u"a@@b.de"_s, pw, {}, kEmailRule, {}},
        {"a line break is not trimmed", false, {}, u"a@b.co\n"_s, pw, {}, kEmailRule, {}},
        {"empty address", false, {}, {}, pw, {}, kEmailRule, {}},
        {"sign in: one character is enough", false, {}, ok, u"x"_s, {}, {}, {}},
        {"sign in: spaces are a password", false, {}, ok, u"   "_s, {}, {}, {}},
        {"sign in: long is fine here", false, {}, ok, QString(100, u'x'), {}, {}, {}},
        {"empty password, sign in", false, {}, ok, {}, {}, {}, kPasswordMissing},
        {"empty password, create", true, u"Al"_s, ok, {}, {}, {}, kPasswordMissing},
        {"9 bytes", true, u"Al"_s, ok, QString(9, u'x'), {}, {}, kPasswordRule},
        {"10 bytes", true, u"Al"_s, ok, QString(10, u'x'), {}, {}, {}},
        {"72 bytes", true, u"Al"_s, ok, QString(72, u'x'), {}, {}, {}},
        {"73 bytes", true, u"Al"_s, ok, QString(73, u'x'), {}, {}, kPasswordRule},
        {"36 two-byte characters (72 bytes)", true, u"Al"_s, ok, u"é"_s.repeated(36), {}, {}, {}},
        {"37 two-byte characters (74 bytes)", true, u"Al"_s, ok, u"é"_s.repeated(37), {}, {}, kPasswordRule},
        {"5 emoji: 10 UTF-16 units but 20 bytes", true, u"Al"_s, ok, u"😀"_s.repeated(5), {}, {}, {}},
        {"all three at once", true, u"A"_s, u"nope"_s, {}, kNameRule, kEmailRule, kPasswordMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three fields are checked in one call, so one bad field does not hide the errors of
        // the others.
        const AuthModel::Check found = AuthModel::check(c.create, c.name, c.email, c.password);
        EXPECT_EQ(found.nameError, c.nameError);
        EXPECT_EQ(found.emailError, c.emailError);
        EXPECT_EQ(found.passwordError, c.passwordError);
    }
}

TEST(SignInChecks, CutsOnCharacterBoundaries) {
    EXPECT_EQ(leftCharacters(u"abc"_s, 2), u"ab"_s);
    EXPECT_EQ(leftCharacters(u"😀😀😀"_s, 2), u"😀😀"_s); // no half surrogate pair
    // A limit beyond the length gives back the whole text.
    EXPECT_EQ(leftCharacters(u"ab"_s, 5), u"ab"_s);
}

// The sheet as the shell opens it, over a shown main window.
class SignInSheetTest : public test::ShellFixture {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on a window that
    // is not exposed or has not finished starting up.
    void SetUp() override {
        ShellFixture::SetUp();
        // Built after the base set-up, which creates the state it refers to, and for the same
        // reason reset before the base tears down.
        window = std::make_unique<MainWindow>(*state);
        root = window->rootView();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return root->startUpFinished(); }, 5000));
    }
    void TearDown() override {
        window.reset();
        ShellFixture::TearDown();
    }
    // Sets the state's flag and lets the root view put up the sheet, so that path is tested too. A
    // helper that returns a value cannot use ASSERT, so it may return null and callers have to
    // check.
    AuthView* open() {
        state->setShowAuth(true);
        SheetHost* sheet = root->authSheet();
        EXPECT_TRUE(sheet);
        return sheet ? qobject_cast<AuthView*>(sheet->content()) : nullptr;
    }
    // Selects the old text first, so the typed keys replace it. With an empty text no key is sent
    // and the field keeps what it had. The keys arrive as user input, unlike setText().
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Both sides must agree: the view has no sheet and the state no longer asks for one.
    bool closed() const { return !root->authSheet() && !state->showAuth(); }

    std::unique_ptr<MainWindow> window;
    // Not owned: it belongs to the window and must not be used after the window is reset.
    RootView* root = nullptr;
};

TEST_F(SignInSheetTest, SigningInSendsWhatWasTypedClosesAndSaysWho) {
    AuthView* view = open();
    ASSERT_TRUE(view);
    // The note promises a secure transfer only where there is one.
    EXPECT_FALSE(view->note()->text().contains(u"securely"_s));
    // Typed with spaces in front; the request further down must carry the bare address.
    type(view->emailField(), u"  "_s + service->demoEmail() + u"\t"_s);
    type(view->passwordField(), service->demoPassword());
    EXPECT_EQ(view->passwordField()->echoMode(), QLineEdit::Password);

    // Starts with a text that is not empty, so the test fails if the finished signal never comes.
    QString passwordAtClose = u"unset"_s;
    // Joins the field's text and the model's copy, so the result is empty only if both were
    // cleared by the time the model reports the end.
    QObject::connect(&view->model(), &AuthModel::finished, view,
                     [&] { passwordAtClose = view->passwordField()->text() + view->model().password(); });
    // Drops earlier requests, so the count below is of this submit alone.
    service->clearRequests();
    QTest::keyClick(view->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return closed(); }, 10000));

    const auto logins = service->requests(u"login"_s);
    ASSERT_EQ(logins.size(), 1); // Return in the field submits once
    EXPECT_EQ(logins[0].params.value(u"email"_s), service->demoEmail());
    EXPECT_EQ(logins[0].params.value(u"password"_s), service->demoPassword());
    EXPECT_TRUE(passwordAtClose.isEmpty());
    ASSERT_TRUE(api->user());
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->text, u"Signed in as \u2068Demo Reader\u2069"_s);
    EXPECT_FALSE(state->toast()->isError);
}

TEST_F(SignInSheetTest, AFailureStaysInlineAndEditingClearsIt) {
    AuthView* view = open();
    ASSERT_TRUE(view);
    // A message that would be markup if a label read it as rich text.
    service->script(u"login"_s, demo::HttpReply::error(401, u"<b>No</b> <img src=\"file:///etc/passwd\">"_s));
    type(view->emailField(), service->demoEmail());
    type(view->passwordField(), u"wrong password"_s);
    test::AccessibilityProbe probe;
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    // Checked right after the click: the button must be disabled before the reply comes, which
    // keeps a second click from submitting again. Cancel stays usable meanwhile.
    EXPECT_FALSE(view->submitButton()->isEnabled()); // busy
    EXPECT_TRUE(view->cancelButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().busy(); }, 10000));

    EXPECT_FALSE(closed());
    EXPECT_TRUE(view->errorRow()->isVisible());
    // The label holds the service's message character for character, with its tags neither
    // stripped nor escaped.
    EXPECT_EQ(view->errorLabel()->text(), u"<b>No</b> <img src=\"file:///etc/passwd\">"_s);
    EXPECT_TRUE(probe.sent(view->errorLabel(), QAccessible::Alert)) << "the service's message is read out";
    EXPECT_EQ(view->emailField()->text(), service->demoEmail());
    EXPECT_EQ(view->passwordField()->text(), u"wrong password"_s); // kept for a retry
    // A failed sign-in is told on the sheet alone, not in a toast as well.
    EXPECT_FALSE(state->toast());

    // The name field does not clear it (create mode keeps it too), the
    // password field does.
    QTest::mouseClick(view->modePicker()->segment(1), Qt::LeftButton);
    ASSERT_TRUE(view->model().registerMode());
    EXPECT_EQ(view->emailField()->text(), service->demoEmail()); // switching keeps the text
    type(view->nameField(), u"Someone"_s);
    EXPECT_TRUE(view->errorRow()->isVisible());
    // Sends a key straight to the field without selecting first, so it adds one character to the
    // kept password. That single edit is enough to hide the error.
    QTest::keyClicks(view->passwordField(), u"!"_s);
    EXPECT_FALSE(view->errorRow()->isVisible());
}

TEST_F(SignInSheetTest, ValidationShowsUnderTheFieldsAndSendsNothing) {
    AuthView* view = open();
    ASSERT_TRUE(view);
    QTest::mouseClick(view->modePicker()->segment(1), Qt::LeftButton);
    // Each mode has its own fixed height, and the sheet must have the new one as soon as the mode
    // changes.
    EXPECT_EQ(view->height(), AuthView::kCreateHeight);
    EXPECT_EQ(view->passwordCaption()->text(), u"At least 10 characters"_s);
    type(view->nameField(), u"A"_s);
    type(view->emailField(), u"not an address"_s);
    service->clearRequests();
    test::AccessibilityProbe probe;
    // Return submits from the e-mail field too. The name is one character, the address is invalid
    // and the password was left empty, so all three rules fail together.
    QTest::keyClick(view->emailField(), Qt::Key_Return);
    EXPECT_TRUE(service->requests(u"register"_s).isEmpty());
    // Each message is read out as it appears, and is the field's description.
    for (TextLabel* caption : {view->nameCaption(), view->emailCaption(), view->passwordCaption()})
        EXPECT_TRUE(probe.sent(caption, QAccessible::Alert)) << caption->text().toStdString();
    // The error is tied to the field itself, so a screen reader user hears it when returning to
    // the field.
    EXPECT_EQ(test::accessibleOf(view->emailField())->text(QAccessible::Description), kEmailRule);
    EXPECT_EQ(view->nameCaption()->text(), kNameRule);
    EXPECT_EQ(view->emailCaption()->text(), kEmailRule);
    EXPECT_EQ(view->passwordCaption()->text(), kPasswordMissing);
    EXPECT_EQ(view->passwordCaption()->currentColor(), Palette::danger());
    EXPECT_FALSE(state->toast());
    // Typing in a field takes its own message away, and only that one.
    probe.clear();
    // Turns "A" into "Al", which is long enough, and the caption goes back to its usual hint.
    QTest::keyClicks(view->nameField(), u"l"_s);
    EXPECT_EQ(view->nameCaption()->text(), u"Shown with your public comments"_s);
    EXPECT_EQ(view->emailCaption()->text(), kEmailRule);
    EXPECT_FALSE(probe.sent(view->nameCaption(), QAccessible::Alert)) << "a hint is not an alert";
    EXPECT_FALSE(probe.sent(view->emailCaption(), QAccessible::Alert)) << "nor a message already read";
}

TEST_F(SignInSheetTest, ClosedRegistrationLocksSignInModeOnly) {
    // Takes a copy of the flags and changes one. The service gets the copy first, then a new
    // bootstrap brings it to the app; the order matters, as the bootstrap reads what the service
    // holds.
    QJsonObject flags = service->flags();
    flags.insert(u"registration"_s, false);
    service->setFlags(flags);
    test::run(api->bootstrap(true));

    AuthView* view = open();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->model().registerMode());
    EXPECT_EQ(view->height(), AuthView::kSignInHeight);
    EXPECT_TRUE(view->closedNote()->isVisible());
    EXPECT_FALSE(view->modePicker()->isEnabled());
    // A disabled picker must ignore the click, so the mode stays as it was.
    QTest::mouseClick(view->modePicker()->segment(1), Qt::LeftButton);
    EXPECT_FALSE(view->model().registerMode());
    EXPECT_FALSE(view->nameField()->isVisible());

    // A sheet already in create mode when the flag turns off can still go back.
    state->setShowAuth(false);
    flags.insert(u"registration"_s, true);
    service->setFlags(flags);
    test::run(api->bootstrap(true));
    view = open();
    ASSERT_TRUE(view);
    QTest::mouseClick(view->modePicker()->segment(1), Qt::LeftButton);
    ASSERT_TRUE(view->model().registerMode());
    EXPECT_FALSE(view->closedNote()->isVisible());
    flags.insert(u"registration"_s, false);
    service->setFlags(flags);
    // The sheet stays open during this bootstrap, so it has to follow the changed flag while in
    // use.
    test::run(api->bootstrap(true));
    EXPECT_TRUE(view->closedNote()->isVisible());
    // The picker stays enabled here because it is the way back to signing in. Once back, it is
    // locked, as the last check shows.
    EXPECT_TRUE(view->modePicker()->isEnabled());
    QTest::mouseClick(view->modePicker()->segment(0), Qt::LeftButton);
    EXPECT_FALSE(view->model().registerMode());
    EXPECT_FALSE(view->modePicker()->isEnabled());
}

TEST_F(SignInSheetTest, ASignInThatEndsAfterTheSheetClosedStillSignsIn) {
    AuthView* view = open();
    ASSERT_TRUE(view);
    // Holds the login reply back for 300 ms, so that Cancel is pressed while the request is still
    // under way.
    service->fault(u"login"_s, demo::Fault::delayed(300), 1);
    type(view->emailField(), service->demoEmail());
    type(view->passwordField(), service->demoPassword());
    // QPointers, because closing leads to the deletion of these widgets; they turn null then,
    // where plain pointers would dangle.
    QPointer<QLineEdit> password(view->passwordField());
    QPointer<AuthView> guard(view);
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(view->model().busy());

    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    // The field must still exist right after closing, or there would be nothing to show that it
    // was emptied. The view itself goes a little later, which the next wait covers.
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->text().isEmpty()); // cleared as the sheet closed
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard; }, 2000));

    // By now the view is gone, so the sign-in has to finish without it: the user is set and the
    // welcome toast still comes.
    ASSERT_TRUE(QTest::qWaitFor([this] { return api->user().has_value(); }, 10000));
    EXPECT_TRUE(test::waitUntil([&] { return state->toast().has_value(); }, "the welcome toast"));
    // Gives late events a chance to run first, so a second toast or a reopened sheet would be
    // noticed.
    test::drainEvents();
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->text, u"Signed in as \u2068Demo Reader\u2069"_s);
    EXPECT_FALSE(root->authSheet()); // nothing reopened
}

TEST_F(SignInSheetTest, ReplyUserWithoutANameLeavesNothingAfterTheSpace) {
    AuthView* view = open();
    ASSERT_TRUE(view);
    // A successful reply whose user has an id but no name.
    service->script(u"login"_s,
                    demo::HttpReply::json({{u"ok"_s, true}, {u"user"_s, QJsonObject{{u"id"_s, 9}}}}));
    type(view->emailField(), u"a@b.co"_s);
    type(view->passwordField(), u"x"_s);
    QTest::keyClick(view->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return closed(); }, 10000));
    ASSERT_TRUE(state->toast());
    // The name's isolate characters are left out together with the name; the text ends in the
    // space.
    EXPECT_EQ(state->toast()->text, u"Signed in as "_s);
}

TEST_F(SignInSheetTest, ResetSendsTheAddressAndShowsTheAnswerPlainly) {
    struct Case {
        const char* what;
        QString typed;      // in the reset sheet's field
        QString sent;       // what the service receives
        // Also decides what is compared: with an empty reply the alert's title is checked, but not
        // the wording of its message.
        QString reply;      // a scripted message; empty: the service's own
        bool fails = false; // the service errs
        QString title;
    };
    // 200 letters and "@b.co" make 205 characters. The spaces are cut before the length: the first
    // 190 characters of the trimmed text are sent, here all letters. The other order would lose
    // two of them to the spaces.
    const QString longAddress = QString(200, u'a') + u"@b.co"_s;
    // An empty address is sent as well: the reset does not apply the address rule of the sign-in
    // form.
    const Case cases[] = {
        {"empty", {}, {}, {}, false, u"Check your email"_s},
        {"spaces cut, long address cut to 190",
         u"  "_s + longAddress,
         longAddress.left(190),
         {},
         false,
         u"Check your email"_s},
        {"a message in markup", u"a@b.co"_s, u"a@b.co"_s, u"<b>Sent</b>"_s, false, u"Check your email"_s},
        {"a failure", u"a@b.co"_s, u"a@b.co"_s, u"<i>Down</i>"_s, true, u"Reset unavailable"_s},
    };
    AuthView* view = open();
    ASSERT_TRUE(view);
    // Typed once for all cases. Every reset sheet must start with this text again, so what an
    // earlier case entered there may not flow back into the sign-in form.
    type(view->emailField(), u" typed@b.co "_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(view->forgotButton(), Qt::LeftButton);
        TextPromptSheet* sheet = view->forgotSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->field()->text(), u" typed@b.co "_s); // as typed, untrimmed
        // Uses setText() and not type(), because an empty text has to empty the field.
        sheet->field()->setText(c.typed);
        if (c.fails)
            service->script(u"forgot"_s, demo::HttpReply::error(503, c.reply));
        else if (!c.reply.isEmpty())
            service->script(u"forgot"_s, demo::HttpReply::json({{u"ok"_s, true}, {u"message"_s, c.reply}}));
        service->clearRequests();
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        // The prompt closes at once on OK, and the outcome then comes in an alert of its own.
        EXPECT_FALSE(view->model().forgot()); // closed before the answer
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->forgotAlert() != nullptr; }, 10000));

        const auto sent = service->requests(u"forgot"_s);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].params.value(u"email"_s), c.sent);
        QMessageBox* alert = view->forgotAlert();
        EXPECT_EQ(alert->text(), c.title);
        if (!c.reply.isEmpty()) {
            EXPECT_EQ(alert->informativeText(), c.reply);
        }
        // Looks at each label inside the message box, passing over empty ones and those that hold
        // a picture. The rest must be plain text, so tags in the service's message are shown and
        // not interpreted.
        for (QLabel* label : alert->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->pixmap().isNull()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
        EXPECT_FALSE(closed()); // the sign-in sheet stays underneath
        // The alert must be dismissed before the next case, which waits for an alert to exist and
        // would otherwise take this one for its own.
        alert->button(QMessageBox::Ok)->click();
        EXPECT_FALSE(view->model().forgotResult());
    }
    EXPECT_FALSE(state->toast()); // reset outcomes never go to a toast
}

TEST_F(SignInSheetTest, KeyboardReachesEveryControlInReadingOrder) {
    AuthView* view = open();
    ASSERT_TRUE(view);
    // Focus works in the active window, so the sheet is made active before the first focus check.
    QApplication::setActiveWindow(root->authSheet());
    EXPECT_EQ(QApplication::focusWidget(), view->emailField()) << "typing goes into the e-mail field at once";
    // The mode picker is one stop (its arrows choose), then the form in order.
    const QList<QWidget*> expected = {view->modePicker()->segment(0), view->emailField(),
                                      view->passwordField(),          view->forgotButton(),
                                      view->cancelButton(),           view->submitButton()};
    // "Sign in" appears twice: the first is the picker's segment, the last the submit button.
    const QStringList names = {u"Sign in"_s,          u"Email"_s,  u"Password"_s,
                               u"Forgot password?"_s, u"Cancel"_s, u"Sign in"_s};
    expected.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The name is compared at each stop, and the widgets as one list after the loop, so a
        // failure shows the whole path taken. Six tabs from six stops end on the first again.
        QWidget* focus = QApplication::focusWidget();
        stops.append(focus);
        EXPECT_EQ(focus ? focus->accessibleName() : QString(), names.value(i));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(stops, expected);
    EXPECT_EQ(QApplication::focusWidget(), expected.first()); // round again

    // The arrow key changes the mode as well as the focus. The name field then comes next in the
    // tab order, a stop that sign-in mode does not have.
    QTest::keyClick(view->modePicker()->segment(0), Qt::Key_Right);
    EXPECT_TRUE(view->model().registerMode());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view->nameField());
    EXPECT_EQ(view->nameField()->accessibleName(), u"Display name"_s);
    // Puts the focus back on the chosen segment, so that the left arrow has a picker to act on.
    view->modePicker()->segment(1)->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(view->modePicker()->segment(1), Qt::Key_Left);
    EXPECT_FALSE(view->model().registerMode());

    // Esc cancels the whole sheet and takes the password with it.
    type(view->passwordField(), u"secret"_s);
    QPointer<QLineEdit> password(view->passwordField());
    QTest::keyClick(view->passwordField(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(SignInSheetTest, EveryOpeningStartsEmptyInSignInMode) {
    AuthView* view = open();
    ASSERT_TRUE(view);
    QTest::mouseClick(view->modePicker()->segment(1), Qt::LeftButton);
    type(view->emailField(), u"a@b.co"_s);
    // Closes the sheet through the state and not by Cancel, so the reset does not depend on a
    // button being pressed.
    state->setShowAuth(false);
    // Lets the old sheet's pending deletion run. The old pointer is not to be used after this, so
    // the view is fetched anew.
    test::drainEvents();
    view = open();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->model().registerMode());
    EXPECT_TRUE(view->emailField()->text().isEmpty());
    EXPECT_EQ(view->titleLabel()->text(), u"Welcome back"_s);
}

} // namespace
