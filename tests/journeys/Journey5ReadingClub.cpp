// A reading club started on a comic's page, joined by a second account made
// in the sign-in sheet with the club's invite code.
#include "JourneyFixture.h"
#include "components/PageTitle.h"
#include "components/TextLabel.h"

#include <QLabel>
#include <QLineEdit>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

// Helpers for walking from a comic's page to a club's screen. openComicPage and clubPrompt use
// ASSERT macros, which return only from the helper itself, so a test calls them inside
// ASSERT_NO_FATAL_FAILURE to stop at their failures too.
class Journey5ReadingClub : public test::SignedInJourney {
protected:
    // Has to be an id the demo catalog holds, since openComicPage dereferences the catalog's entry
    // for it to get the title.
    static constexpr int kComic = 14;

    // The comic's page, opened as a link from the desktop would.
    void openComicPage() {
        app->openLinks({u"ludora://open?id=%1"_s.arg(kComic)});
        ASSERT_TRUE(waitForShown(service->catalog().comic(kComic)->title, root()->visiblePage()))
            << "the comic's page shows no title";
    }

    // A button of the comic's Reading clubs card, then the prompt it opens:
    // `text` typed in its field and Return.
    void clubPrompt(const QString& button, const QString& field, const QString& text) {
        QWidget* pill = waitForShown(button, root()->visiblePage());
        ASSERT_TRUE(pill);
        // The click lands on a place on screen, so the button is scrolled into view first in case
        // the card lies further down the page.
        ASSERT_TRUE(scrollIntoView(pill));
        ASSERT_TRUE(click(pill));
        QLineEdit* input = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                // The field is told apart by its placeholder text, and the search is not limited
                // to the visible page as the one for the button is.
                input = qobject_cast<QLineEdit*>(findShownWhere([&](QWidget* w) {
                    auto* edit = qobject_cast<QLineEdit*>(w);
                    return edit && edit->placeholderText() == field;
                }));
                return input != nullptr;
            },
            u"the \"%1\" field of the prompt"_s.arg(field)));
        ASSERT_TRUE(click(input));
        ASSERT_TRUE(type(text));
        ASSERT_TRUE(press(Qt::Key_Return));
    }

    // Feeds only the failure message of the club test; empty when there is no page or its title is
    // not shown.
    QString shownClubTitle() const {
        auto* title = root()->visiblePage() ? root()->visiblePage()->findChild<PageTitle*>() : nullptr;
        return title && isShown(title) ? title->title() : QString();
    }

    // Both parts are needed: the window title is the same for every club, and the name alone does
    // not prove that the club screen is the one open.
    bool clubScreenTitled(const QString& name) const {
        QWidget* page = root()->visiblePage();
        return window->windowTitle() == u"Reading club"_s && page &&
               findShownOf<TextLabel>(name, page) != nullptr;
    }
};

// The first account starts the club and its invite code is read off the screen. The same running
// program then signs out, creates the second account and joins with that code, so the code is the
// one thing carried from one account to the other.
TEST_F(Journey5ReadingClub, DISABLED_StartAClubAndASecondAccountJoinsIt) {
    const QString club = u"Harbour Readers"_s;
    ASSERT_NO_FATAL_FAILURE(openComicPage());
    ASSERT_NO_FATAL_FAILURE(clubPrompt(u"Start a club"_s, u"Club name"_s, club));
    ASSERT_TRUE(
        waitUntil([&] { return clubScreenTitled(club); }, u"the club screen titled \"%1\""_s.arg(club)))
        << "the club screen is titled \"" << shownClubTitle().toStdString() << "\"";
    auto* code = root()->visiblePage()->findChild<QLabel*>(u"inviteCode"_s);
    ASSERT_TRUE(code && isShown(code) && !code->text().isEmpty()) << "the club screen shows no invite code";
    // Kept as a string of its own, because the label belongs to a page that is left long before
    // the code is typed.
    const QString invite = code->text();

    // Signed out from the account menu, then a new account from the sign-in sheet.
    ASSERT_TRUE(chooseInMenu([this] { return click(findShown(u"Account"_s, window)); }, u"Sign out"_s));
    // The account menu is opened again right below for an item meant for signed-out users, so the
    // sign-out has to be complete first.
    ASSERT_TRUE(waitUntil([this] { return !api->user(); }, u"the program to sign out"_s));
    ASSERT_TRUE(chooseInMenu([this] { return click(findShown(u"Account"_s, window)); },
                             u"Sign in or create an account…"_s));
    QWidget* create = waitForShown(u"Create account"_s);
    ASSERT_TRUE(create);
    ASSERT_TRUE(click(create));
    const QString name = u"Second Reader"_s;
    ASSERT_TRUE(click(waitForShown(u"Display name"_s)));
    ASSERT_TRUE(type(name));
    ASSERT_TRUE(click(findShownOf<QLineEdit>(u"Email"_s)));
    ASSERT_TRUE(type(u"second.reader@example.org"_s));
    ASSERT_TRUE(click(findShownOf<QLineEdit>(u"Password"_s)));
    ASSERT_TRUE(type(u"a long enough secret"_s));
    ASSERT_TRUE(press(Qt::Key_Return));
    // A sheet that is gone and one that is merely hidden both count as closed.
    ASSERT_TRUE(waitUntil([&] { return !root()->authSheet() || !root()->authSheet()->isVisible(); },
                          u"the sign-in sheet to close with the new account"_s));

    ASSERT_NO_FATAL_FAILURE(openComicPage());
    ASSERT_NO_FATAL_FAILURE(clubPrompt(u"Join with a code"_s, u"Invite code"_s, invite));
    ASSERT_TRUE(waitUntil([&] { return clubScreenTitled(club); },
                          u"the club screen of \"%1\" after joining"_s.arg(club)));
    // The club's title alone would not show who joined. A member whose accessible name starts with
    // "Second Reader (you)" ties the membership to the new account, and more text may follow that.
    EXPECT_TRUE(waitUntil(
        [&] {
            return findShownWhere(
                       [&](QWidget* w) { return w->accessibleName().startsWith(name + u" (you)"_s); },
                       root()->visiblePage()) != nullptr;
        },
        u"the club's members to show %1"_s.arg(name)));
}

} // namespace
