// A new user signs in by keyboard alone: File › Sign In… from the menu bar,
// the e-mail and the password typed, Return.
#include "JourneyFixture.h"
#include "app/window/SheetHost.h"
#include "components/TextLabel.h"
#include "components/ToastOverlay.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

// Both tests sign in through the one helper here. It returns void because the fatal ASSERT macros
// need that, and such a failure leaves only the helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class Journey1SignIn : public test::JourneyFixture {
protected:
    QString demoName() const { return service->account(service->demoUserId())->name; }

    // File › Sign In… by its mnemonic and the arrow keys, then the form.
    void signInFromTheMenuBar() {
        ASSERT_TRUE(press(Qt::Key_F, Qt::AltModifier));
        QMenu* file = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                // The cast gives null while no popup is open, so the wait goes on. The title keeps
                // its mnemonic marker, hence "&File" and not "File".
                file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return file && file->title() == u"&File"_s;
            },
            u"the File menu to open on Alt+F"_s));
        // No action may be highlighted at first, so null counts as not there yet. Down is pressed
        // at most six times, and not at all if Sign In… is already highlighted.
        for (int i = 0; i < 6 && (!file->activeAction() || file->activeAction()->text() != u"Sign In…"_s);
             ++i)
            ASSERT_TRUE(press(Qt::Key_Down));
        // The loop also ends when its six presses run out, so the highlighted item is checked
        // again before Return triggers it.
        ASSERT_TRUE(file->activeAction() && file->activeAction()->text() == u"Sign In…"_s)
            << "the File menu offers no Sign In… item";
        ASSERT_TRUE(press(Qt::Key_Return));

        ASSERT_TRUE(waitUntil(
            [] {
                auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                return field && field->accessibleName() == u"Email"_s && isShown(field);
            },
            u"the sign-in sheet with the focus in its Email field"_s));
        ASSERT_TRUE(type(service->demoEmail()));
        ASSERT_TRUE(press(Qt::Key_Tab));
        ASSERT_EQ(QApplication::focusWidget()->accessibleName(), u"Password"_s)
            << "Tab from Email went to " << focusDescription().toStdString();
        ASSERT_TRUE(type(service->demoPassword()));
        ASSERT_TRUE(press(Qt::Key_Return));
        // A sheet that is gone and one that is merely hidden both count as closed.
        ASSERT_TRUE(waitUntil([this] { return !root()->authSheet() || !root()->authSheet()->isVisible(); },
                              u"the sign-in sheet to close"_s));
    }
};

TEST_F(Journey1SignIn, SignInByKeyboardFromTheMenuBar) {
    ASSERT_NO_FATAL_FAILURE(signInFromTheMenuBar());
    const QString toast = u"Signed in as "_s;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Matching the start and the name separately lets the toast carry other text around
            // the name.
            TextLabel* text = root()->toastOverlay()->textLabel();
            return isShown(text) && text->text().startsWith(toast) && text->text().contains(demoName());
        },
        u"the toast \"Signed in as %1\""_s.arg(demoName())));

    // The account button opens the account menu, which shows the name.
    ASSERT_TRUE(click(findShown(u"Account"_s, window)));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The wait fills in menu through the reference capture; the assertion ends the test
            // before a null menu could be used below.
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        },
        u"the account menu to open"_s));
    QStringList items;
    for (const QAction* action : menu->actions())
        items << action->text();
    EXPECT_TRUE(items.contains(demoName())) << "the account menu shows " << items.join(u", "_s).toStdString();
    ASSERT_TRUE(press(Qt::Key_Escape));
    EXPECT_TRUE(waitUntil([] { return !QApplication::activePopupWidget(); }, u"the account menu to close"_s));
}

TEST_F(Journey1SignIn, FocusReturnsToThePageAfterSigningIn) {
    // Where the focus was before the menu bar took the keyboard.
    const QPointer<QWidget> before = QApplication::focusWidget();
    ASSERT_NO_FATAL_FAILURE(signInFromTheMenuBar());
    // With no active window there is no focus widget to read, so the focus is looked at only after
    // this wait.
    ASSERT_TRUE(
        waitUntil([] { return QApplication::activeWindow() != nullptr; }, u"a window to be active again"_s));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(qobject_cast<QMenuBar*>(focus)) << "the focus stayed on the menu bar";
    // A null focus passes the menu bar check above but fails here. isAncestorOf is false for the
    // widget itself, so the focus must be on something inside the page.
    EXPECT_TRUE(focus && root()->visiblePage()->isAncestorOf(focus))
        << "after signing in the focus is on " << focusDescription().toStdString() << ", not on the page";
    // The QPointer turns null if the widget was destroyed during sign-in. Then, or if the widget
    // is not inside the page now visible, no exact return is expected.
    if (before && root()->visiblePage()->isAncestorOf(before)) {
        EXPECT_EQ(focus, before.data()) << "the focus did not go back to " << describe(before).toStdString();
    }
}

} // namespace
