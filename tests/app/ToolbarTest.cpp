// The toolbar: back, the bell, the account badge and menu, and the search
// field with its recent searches.
#include "ShellFixture.h"
#include "app/desktop/WindowActions.h"
#include "app/window/AccountBadge.h"
#include "app/window/MainToolbar.h"
#include "app/window/ToolbarSearch.h"
#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "service/Prefs.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCompleter>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Shows a toolbar over a fresh shell without signing in, so a test sees the signed-out row first
// and calls signIn() itself when it needs an account. The toolbar and the tests share the same
// state object: a test changes the state and looks at the widgets, or works the widgets and looks
// at the state.
class ToolbarTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        toolbar = std::make_unique<MainToolbar>(*state);
        toolbar->resize(1000, 50);
        toolbar->show();
    }
    void TearDown() override {
        toolbar.reset();
        ShellFixture::TearDown();
    }
    // Rebuilds the menu before reading it, so the texts match the present sign-in state. Tests
    // that go on to trigger an action by its index rely on this call having come first. Separators
    // are listed as "-" and take up an index too.
    QStringList menuTexts() {
        toolbar->rebuildAccountMenu();
        QStringList out;
        for (QAction* a : toolbar->accountMenu()->actions())
            out.append(a->isSeparator() ? u"-"_s : a->text());
        return out;
    }
    std::unique_ptr<MainToolbar> toolbar;
};

} // namespace

TEST_F(ToolbarTest, BackIsEnabledByTheStack) {
    EXPECT_FALSE(toolbar->backButton()->isEnabled());
    state->openReader(3, 1, -1); // the reader alone does not enable it
    EXPECT_FALSE(toolbar->backButton()->isEnabled());
    state->closeReader();
    state->push(Route::club(1));
    EXPECT_TRUE(toolbar->backButton()->isEnabled());
    EXPECT_EQ(toolbar->backButton()->toolTip(), u"Back (Ctrl+[ or Esc)"_s);
    // The club page is the single route on the stack, so one click empties it and the button goes
    // off again.
    QTest::mouseClick(toolbar->backButton(), Qt::LeftButton);
    EXPECT_TRUE(state->currentStack().isEmpty());
    EXPECT_FALSE(toolbar->backButton()->isEnabled());
}

TEST_F(ToolbarTest, BellOnlyWhileSignedIn) {
    EXPECT_FALSE(toolbar->bell()->isVisible());
    signIn();
    // The toolbar lays its items out when events run.
    EXPECT_TRUE(test::waitUntil([&] { return toolbar->bell()->isVisible(); }, "the bell shown"));
    struct Case {
        qint64 unread;
        const char* symbol;
        const char* tip;
    };
    // Zero has its own tooltip without a number and the plain bell; the two counts above zero
    // switch to the badge symbol.
    const Case cases[] = {{0, "bell", "New issues in your library"},
                          {3, "bell.badge", "3 new issues in your library"},
                          {1, "bell.badge", "1 new issues in your library"}};
    for (const Case& c : cases) {
        state->setUnreadUpdates(c.unread);
        EXPECT_EQ(toolbar->bell()->symbol(), QString::fromLatin1(c.symbol)) << c.unread;
        EXPECT_EQ(toolbar->bell()->toolTip(), QString::fromLatin1(c.tip)) << c.unread;
    }
    QTest::mouseClick(toolbar->bell(), Qt::LeftButton);
    EXPECT_EQ(state->tab(), Tab::library);
    EXPECT_EQ(state->librarySection(), u"updates"_s);
    // Hiding, like showing, takes effect when events run, so it is waited for and not checked at
    // once.
    test::run(api->logout());
    EXPECT_TRUE(test::waitUntil([&] { return !toolbar->bell()->isVisible(); }, "the bell hidden"));
}

TEST_F(ToolbarTest, AccountBadgeInitial) {
    // The name is trimmed, then its first letter is upper-cased: "\tzoë " gives "Z". A name that
    // is empty or all white space has no initial, which is nullopt and not an empty string.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {" ada", u"A"_s},   {"\tzoë ", u"Z"_s},
        {"", std::nullopt}, {"  \t ", std::nullopt},
        {"élan", u"É"_s},   {"e\u0301mile", u"E\u0301"_s}, // a letter with a combining accent stays whole
    };
    for (const auto& [name, initial] : cases)
        EXPECT_EQ(AccountBadge::initial(QString::fromUtf8(name)), initial) << name;
    EXPECT_EQ(toolbar->accountBadge()->name(), QString());
    signIn();
    EXPECT_EQ(toolbar->accountBadge()->name(), u"Demo Reader"_s);
}

TEST_F(ToolbarTest, AccountMenuPerSignInState) {
    EXPECT_EQ(menuTexts(), (QStringList{u"Sign in or create an account…"_s, u"Settings…"_s}));
    toolbar->accountMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(state->showAuth());
    // The menu entry just asks for the sign-in view; no login request may leave before the user
    // has filled it in.
    EXPECT_TRUE(service->requests(u"login"_s).isEmpty());

    bool settingsOpened = false;
    // The opener captures a local variable by reference and stays set until it is replaced, so it
    // is cleared below before that variable goes out of scope.
    setSettingsWindowOpener([&] { settingsOpened = true; });
    toolbar->accountMenu()->actions().at(1)->trigger();
    EXPECT_TRUE(settingsOpened);
    setSettingsWindowOpener(nullptr);

    signIn();
    const QStringList signedIn = menuTexts();
    // Counting the separators, Profile is index 3 and Sign out index 6, the numbers used below.
    EXPECT_EQ(signedIn, (QStringList{u"Demo Reader"_s, service->demoEmail(), u"-"_s, u"Profile"_s,
                                     u"Settings…"_s, u"-"_s, u"Sign out"_s}));
    // The name at the top is a heading, so it cannot be chosen.
    EXPECT_FALSE(toolbar->accountMenu()->actions().at(0)->isEnabled());
    toolbar->accountMenu()->actions().at(3)->trigger();
    EXPECT_EQ(state->tab(), Tab::profile);

    toolbar->accountMenu()->actions().at(6)->trigger();
    // Triggering the action starts the sign-out and returns before it has finished, so the test
    // waits for the user to be gone before it reads the toast.
    EXPECT_TRUE(test::waitUntil([&] { return !api->user(); }, "the sign-out"));
    EXPECT_FALSE(api->user());
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->text, u"Signed out"_s);
}

// Suggestions keep the order of the recent list. An empty query matches everything but is cut at
// six, so a1 to a6 remain of the eight. Otherwise the trimmed query may stand anywhere in an
// entry, whatever its case: " Cat " finds both "Black Cat" and "catnap".
TEST(ToolbarSearchSuggestions, FilterAndCap) {
    const QStringList eight{u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s, u"a5"_s, u"a6"_s, u"a7"_s, u"a8"_s};
    EXPECT_EQ(ToolbarSearch::suggestions(QString(), eight), eight.mid(0, 6));
    const QStringList three{u"Black Cat"_s, u"catnap"_s, u"Dog"_s};
    EXPECT_EQ(ToolbarSearch::suggestions(u" Cat "_s, three), (QStringList{u"Black Cat"_s, u"catnap"_s}));
    EXPECT_EQ(ToolbarSearch::suggestions(u"\tCAT"_s, three), (QStringList{u"Black Cat"_s, u"catnap"_s}));
    EXPECT_TRUE(ToolbarSearch::suggestions(u"bird"_s, three).isEmpty());
    EXPECT_TRUE(ToolbarSearch::suggestions(u"cat\n"_s, three).isEmpty()); // line breaks are not trimmed
    EXPECT_TRUE(ToolbarSearch::suggestions(u"x"_s, {}).isEmpty());
}

TEST_F(ToolbarTest, SearchFieldEditsTheStateAndSearchesOnReturn) {
    Prefs::addRecentSearch(u"Black Cat"_s);
    Prefs::addRecentSearch(u"Dog"_s);
    ToolbarSearch* field = toolbar->searchField();
    EXPECT_EQ(field->placeholderText(), u"Search comics"_s);
    field->activateWindow();
    field->setFocus();
    QTest::keyClicks(field, u"  cat "_s);
    // The state keeps the text exactly as typed, spaces included. Trimming happens for the
    // suggestions and when Return searches, where "  cat " becomes the query "cat".
    EXPECT_EQ(state->searchText(), u"  cat "_s);
    EXPECT_EQ(field->currentSuggestions(), QStringList{u"Black Cat"_s});

    // An open reader must not hide the results: Return closes it and moves to the discover tab.
    state->openReader(4, 1, -1);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(state->reader());
    EXPECT_EQ(state->tab(), Tab::discover);
    EXPECT_EQ(state->filters().query, u"cat"_s);
    EXPECT_EQ(Prefs::recentSearches().value(0), u"cat"_s);

    // The link runs both ways, so a change made in the state has to reach the field as well.
    state->setSearchText(u"from elsewhere"_s);
    EXPECT_EQ(field->text(), u"from elsewhere"_s);
}

TEST_F(ToolbarTest, ClearingTheFieldOffersEveryRecentSearch) {
    Prefs::addRecentSearch(u"Black Cat"_s);
    Prefs::addRecentSearch(u"Dog"_s);
    ToolbarSearch* field = toolbar->searchField();
    toolbar->activateWindow();
    // A field has focus only while its window is active, and the completer's popup depends on that
    // focus. Without this wait the popup checks would hang on how quickly the window is activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolbar.get()));
    field->setFocus();
    QTest::keyClicks(field, u"c"_s);
    QAbstractItemView* popup = field->completer()->popup();
    EXPECT_TRUE(popup->isVisible());
    // Qt's line edit hides the completer's popup when its text becomes empty, so the field has to
    // offer the list again itself. Events run before the popup is looked at.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    // The newest search comes first, so "Dog", added last, leads.
    EXPECT_EQ(field->currentSuggestions(), (QStringList{u"Dog"_s, u"Black Cat"_s}));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->model()->rowCount(), 2);
}

TEST_F(ToolbarTest, ReturnSearchesTheTypedTextNotASuggestion) {
    Prefs::addRecentSearch(u"catnap"_s);
    ToolbarSearch* field = toolbar->searchField();
    toolbar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolbar.get()));
    field->setFocus();
    QTest::keyClicks(field, u"cat"_s);
    ASSERT_TRUE(field->completer()->popup()->isVisible());
    // While the popup is open it is what receives the keys, so Return is sent there. "catnap" is
    // listed but not highlighted, and the typed "cat" must win.
    QTest::keyClick(field->completer()->popup(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(state->filters().query, u"cat"_s);
    EXPECT_EQ(field->text(), u"cat"_s);

    // An entry chosen with the arrow keys is what Return takes.
    QTest::keyClick(field, Qt::Key_N);
    // The field now reads "catn", which still matches "catnap". Down highlights that row, and this
    // is what makes Return take it.
    ASSERT_TRUE(field->completer()->popup()->isVisible());
    QTest::keyClick(field->completer()->popup(), Qt::Key_Down);
    QTest::keyClick(field->completer()->popup(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(state->filters().query, u"catnap"_s);
}

TEST_F(ToolbarTest, ClearButtonIsDrawnInTheFieldsInk) {
    ToolbarSearch* field = toolbar->searchField();
    // The clear button comes with the first text.
    field->setText(u"moon"_s);
    // Qt offers no public way to reach this action, so it is found by the object name Qt gives it
    // internally. The assertion stops the test before a null pointer is used if that name is not
    // there.
    auto* clear = field->findChild<QAction*>(u"_q_qlineeditclearaction"_s);
    ASSERT_NE(clear, nullptr);
    // The text is set once, before the loop, so an existing button has to take on the new ink when
    // the theme changes.
    for (const QString& theme : {u"dark"_s, u"light"_s}) {
        SCOPED_TRACE(theme.toStdString());
        applyAppearance(theme);
        const QImage icon = clear->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                // Pixels on a smoothed edge are partly transparent and may not hold the exact
                // colour, so just the solid ones are compared.
                if (c.alpha() == 255) {
                    ++opaque;
                    EXPECT_EQ(c.rgb(), Palette::ink2().rgb());
                }
            }
        }
        // Without a minimum count an empty icon would pass, as no pixel would have been compared.
        EXPECT_GT(opaque, 20);
    }
    applyAppearance(u"dark"_s);
}

// The clear mark is drawn at the field's end once there is text, however the
// text came, and goes when the field is emptied.
TEST_F(ToolbarTest, ClearMarkShowsWithText) {
    ToolbarSearch* field = toolbar->searchField();
    const QColor ink = Palette::ink2();
    // Counts the pixels of the mark's ink in the last 30 columns of a fresh picture of the field.
    // The narrow strip keeps the glass and the short test words out of the count.
    auto markPixels = [&] {
        QCoreApplication::processEvents();
        const QImage shot = field->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = shot.width() - 30; x < shot.width(); ++x)
                count += shot.pixelColor(x, y).rgb() == ink.rgb();
        }
        return count;
    };
    EXPECT_EQ(markPixels(), 0);
    struct Case {
        const char* how;
        std::function<void()> fill;
    };
    // The two ways differ in Qt: setText() emits textChanged but not textEdited, while typing
    // emits both. A mark tied to textEdited would miss the first case.
    for (const Case& c : {Case{"set", [&] { field->setText(u"moon"_s); }},
                          Case{"typed", [&] { QTest::keyClicks(field, u"sun"_s); }}}) {
        SCOPED_TRACE(c.how);
        c.fill();
        // Qt fades the button in and out, so the count is polled until it settles. Waiting for
        // zero after clear() also gives the next case an empty field to start from.
        QTRY_VERIFY(markPixels() > 20);
        field->clear();
        QTRY_COMPARE(markPixels(), 0);
    }
}

// The field's two inner buttons (the glass and, once there is text, the
// clear mark) are named for a screen reader.
TEST_F(ToolbarTest, TheSearchFieldsInnerButtonsAreNamed) {
    ToolbarSearch* field = toolbar->searchField();
    field->setText(u"moon"_s);
    QStringList names;
    for (QToolButton* button : field->findChildren<QToolButton*>())
        names.append(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name));
    // The order in which Qt finds the child buttons is not part of the check, so the names are
    // sorted first.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Clear search"_s, u"Search"_s}));
}
