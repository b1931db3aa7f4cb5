// The Library screen: which sections it offers, which one is current, what
// its header and footer show, what a click opens, when it reloads, and the
// downloads section against real downloads from the demo service.
#include "library/LibraryView.h"
#include "../support/AccessibilityProbe.h"
#include "../support/PrefsHeard.h"
#include "LibraryFixture.h"
#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/ComicGrid.h"
#include "components/ConfirmSheet.h"
#include "components/PageTitle.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "library/LibraryDownloadsGrid.h"
#include "library/LibraryDownloadsList.h"
#include "library/LibrarySavedGrid.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

using demo::HttpReply;

// Just the keys, in order, so a case can state both which sections exist and how they are
// arranged.
QStringList keysOf(const QList<LibrarySection>& sections) {
    QStringList keys;
    for (const LibrarySection& s : sections)
        keys.append(s.key);
    return keys;
}

// One page of results for the next request to an action. A delay keeps the reply back long enough
// for a test to see the loading state.
HttpReply listReply(const QList<QJsonObject>& items, bool hasMore = false, int delayMs = 0) {
    QJsonArray array;
    for (const QJsonObject& item : items)
        array.append(item);
    HttpReply reply = HttpReply::json({{u"items"_s, array}, {u"has_more"_s, hasMore}});
    reply.delayMs = delayMs;
    return reply;
}

// The issue label is "4" for each comic, so a row saved at page 4 reads "Issue 4 · Page 4". The
// cover's address lies in a domain reserved for tests, so it leads to no real picture.
QJsonObject comicJson(qint64 id, const QString& title, qint64 chapter = 0, qint64 page = 0) {
    return {{u"id"_s, id},
            {u"title"_s, title},
            {u"cover"_s, u"https://x.test/c.jpg"_s},
            {u"chapter_id"_s, chapter},
            {u"page_no"_s, page},
            {u"issue_label"_s, u"4"_s}};
}

// The view is not built in the set-up: a test first arranges the account, the flags, the section
// or the downloads, then calls `makeView`, and `showAndWait` when the page has to load. The view
// works with a model of its own, reached through `view->model()`, not with the fixture's `model`.
class LibraryViewTest : public LibraryFixture {
protected:
    // The view uses the api, the downloads and the picture cache that the base class destroys, so
    // it has to go first. It is hidden before the wait for the covers still loading. A test that
    // stopped before `makeView` has no view to hide.
    void TearDown() override {
        if (view)
            view->hide();
        waitForCovers();
        view.reset();
        LibraryFixture::TearDown();
    }
    void makeView() {
        view = std::make_unique<LibraryView>(*api, &shell, nullptr, downloads.get(), images.get());
        // Asking for a folder is recorded here instead of opening a file manager on the machine
        // that runs the tests.
        view->reveal = [this](const QString& path) { revealed.append(path); };
        view->resize(1280, 800);
    }
    void showAndWait() {
        view->show();
        settle();
    }
    // Ends when the view is at rest. Events are handled first, so that a load which is merely
    // queued gets to start; otherwise `loading()` could still be false and the wait would end too
    // early.
    void settle() {
        drainEvents();
        EXPECT_TRUE(waitUntil([&] { return !view->model()->loading(); }, "the library to load"));
        EXPECT_TRUE(settlePictures());
    }
    // Goes through the shell, as the application does. The shell signals just a change, so
    // choosing the section that is already set starts no load.
    void choose(const QString& key) {
        shell.setLibrarySection(key);
        settle();
    }
    // Changes the two flags on the service and leaves its others alone. The client learns of them
    // with the session, hence the new bootstrap.
    void setFlags(bool features, bool savedPages) {
        QJsonObject flags = service->flags();
        flags.insert(u"features"_s, features);
        flags.insert(u"saved_pages"_s, savedPages);
        service->setFlags(flags);
        run(api->bootstrap(true));
    }
    // Asks whether the widget would be visible if the view were, so the answer does not depend on
    // the view's own window being shown.
    bool shown(QWidget* w) const { return w->isVisibleTo(view.get()); }

    std::unique_ptr<LibraryView> view;
    QStringList revealed;
};

// Bookmarks, history and downloads are offered in each case. The four lists need the features flag
// but no account, new issues need an account, and saved pages need both an account and their flag:
// the second case has the flag but is signed out, and gets none.
TEST_F(LibraryViewTest, SectionsFollowTheAccountAndTheFlags) {
    struct Case {
        const char* name;
        bool signedIn;
        bool features;
        bool savedPages;
        QStringList keys;
    };
    const QList<Case> cases{
        {"signed out, no flags", false, false, false, {u"bookmarks"_s, u"history"_s, u"downloads"_s}},
        {"signed out, lists",
         false,
         true,
         true,
         {u"bookmarks"_s, u"reading"_s, u"planned"_s, u"completed"_s, u"dropped"_s, u"history"_s,
          u"downloads"_s}},
        {"signed in, no flags",
         true,
         false,
         false,
         {u"bookmarks"_s, u"updates"_s, u"history"_s, u"downloads"_s}},
        {"signed in, all",
         true,
         true,
         true,
         {u"bookmarks"_s, u"updates"_s, u"reading"_s, u"planned"_s, u"completed"_s, u"dropped"_s,
          u"history"_s, u"saved"_s, u"downloads"_s}},
    };
    for (const Case& c : cases) {
        QJsonObject flags{{u"features"_s, c.features}, {u"saved_pages"_s, c.savedPages}};
        // The unread number and the count are passed to show that they do not change which
        // sections exist; the titles they lead to are checked further down.
        const QList<LibrarySection> list = LibrarySection::list(c.signedIn, flags, 3, {{u"reading"_s, 100}});
        EXPECT_EQ(keysOf(list), c.keys) << c.name;
    }
    // Titles, symbols and counts.
    const QList<LibrarySection> all =
        LibrarySection::list(true, {{u"features"_s, true}, {u"saved_pages"_s, true}}, 4,
                             {{u"reading"_s, 100}, {u"planned"_s, 99}, {u"completed"_s, 0}});
    QStringList titles;
    QStringList icons;
    for (const LibrarySection& s : all) {
        // A count follows the title after two spaces. 99 is written out, 100 becomes "99+", and 0
        // adds nothing, as for the completed list.
        titles.append(LibrarySection::chipTitle(s));
        icons.append(s.icon);
    }
    EXPECT_EQ(titles,
              (QStringList{u"Bookmarks"_s, u"New issues  4"_s, u"Reading  99+"_s, u"Want to read  99"_s,
                           u"Completed"_s, u"Dropped"_s, u"History"_s, u"Saved pages"_s, u"Downloads"_s}));
    EXPECT_EQ(icons, (QStringList{u"bookmark"_s, u"bell"_s, u"book"_s, u"text.badge.plus"_s,
                                  u"checkmark.circle"_s, u"xmark.circle"_s, u"clock.arrow.circlepath"_s,
                                  u"bookmark.square"_s, u"arrow.down.circle"_s}));

    // The chips on screen, with the dot while there are unread issues.
    signIn();
    makeView();
    showAndWait();
    QStringList chipTitles;
    for (Chip* chip : view->sectionChips())
        chipTitles.append(chip->title());
    EXPECT_EQ(chipTitles.size(), 9);
    // Index 2 is the reading list, after bookmarks and new issues. Its number comes from the
    // service, so the counts were loaded as the page was shown.
    EXPECT_EQ(chipTitles.at(2), u"Reading  3"_s); // the demo account's list
    shell.setUnreadUpdates(4);
    // The shell's signal alone updates the chip and its dot, with no load in between. At 0 both
    // the number and the dot go.
    EXPECT_EQ(view->sectionChip(u"updates"_s)->title(), u"New issues  4"_s);
    EXPECT_TRUE(shown(view->unreadDot()));
    shell.setUnreadUpdates(0);
    EXPECT_EQ(view->sectionChip(u"updates"_s)->title(), u"New issues"_s);
    EXPECT_FALSE(shown(view->unreadDot()));
    // The counts reach the sidebar.
    ASSERT_FALSE(shell.countsSet.isEmpty());
    EXPECT_EQ(shell.countsSet.last().value(u"reading"_s), 3);
}

TEST_F(LibraryViewTest, TheSectionAskedForIsCurrentOnlyWhilePresent) {
    // Signed out and without flags, the sections are bookmarks, history and downloads, so anything
    // else asked for below falls back to bookmarks.
    const QList<LibrarySection> signedOut = LibrarySection::list(false, {}, 0, {});
    struct Case {
        QString asked;
        QString current;
    };
    for (const Case& c : {Case{u"history"_s, u"history"_s}, Case{u"saved"_s, u"bookmarks"_s},
                          Case{u"updates"_s, u"bookmarks"_s}, Case{u"reading"_s, u"bookmarks"_s},
                          Case{u"nonsense"_s, u"bookmarks"_s}, Case{QString(), u"bookmarks"_s}})
        EXPECT_EQ(LibrarySection::current(signedOut, c.asked), c.current) << c.asked.toStdString();

    // Saved pages while the flag is off: bookmarks shows; the flag coming on
    // brings saved pages back without anyone asking again.
    signIn();
    setFlags(true, false);
    // Set directly, without a signal, since there is no view yet to hear one. The view reads it
    // when it is made.
    shell.section = u"saved"_s;
    makeView();
    showAndWait();
    EXPECT_EQ(view->currentSection(), u"bookmarks"_s);
    EXPECT_TRUE(view->sectionChip(u"bookmarks"_s)->isOn());
    // Falling back to bookmarks must not overwrite what was asked for. Because the shell still
    // holds "saved", the section can come back once its flag does.
    EXPECT_EQ(shell.section, u"saved"_s);
    EXPECT_EQ(lastParams(u"library"_s).value(u"type"_s), u"bookmarks"_s);
    setFlags(true, true);
    settle();
    EXPECT_EQ(view->currentSection(), u"saved"_s);
    EXPECT_TRUE(view->sectionChip(u"saved"_s)->isOn());
    EXPECT_FALSE(view->sectionChip(u"bookmarks"_s)->isOn());
    // The section coming back loads its pages once, not once for the flags and again for the
    // section.
    EXPECT_EQ(sent(u"page_bookmarks"_s), 1);
    EXPECT_TRUE(view->title()->note().startsWith(u"Saved pages · Pages you saved in the reader"_s));

    // A chip asks the shell for its section.
    view->sectionChip(u"history"_s)->click();
    EXPECT_EQ(shell.section, u"history"_s);
}

// A screen reader hears which section is current: the section chips are
// toggles, checked while current, and the change is told.
TEST_F(LibraryViewTest, SectionChipsAreTogglesThatTellTheirChange) {
    signIn();
    makeView();
    showAndWait();
    Chip* bookmarks = view->sectionChip(u"bookmarks"_s);
    Chip* history = view->sectionChip(u"history"_s);
    ASSERT_TRUE(bookmarks && history);
    // Asks the accessible object anew at each call, because a state is a snapshot and would not
    // follow the later click.
    const auto state = [](Chip* c) { return test::accessibleOf(c)->state(); };
    EXPECT_TRUE(state(bookmarks).checkable);
    EXPECT_TRUE(state(bookmarks).checked);
    EXPECT_FALSE(state(history).checked);

    // Has to exist before the click in order to hear the changes it causes.
    test::AccessibilityProbe probe;
    history->click();
    settle();
    EXPECT_TRUE(state(history).checked);
    EXPECT_FALSE(state(bookmarks).checked);
    const auto checked = [](const QAccessible::State& s) { return bool(s.checked); };
    // Both chips must report a change of the checked state: the one that became current and the
    // one that stopped being so. Without the second, a screen reader could go on taking bookmarks
    // for the current section.
    EXPECT_TRUE(probe.stateChanged(history, checked));
    EXPECT_TRUE(probe.stateChanged(bookmarks, checked));
}

TEST_F(LibraryViewTest, HeaderNoteSortAndLayoutControls) {
    struct Case {
        QString section;
        bool signedIn;
        QString note;
        bool sort;
        QString recent;
    };
    // Sorting is offered for bookmarks and the lists with an account, and for the history in
    // either case, because the local history is sorted on this computer. New issues and downloads
    // have a fixed order and show no sort chips.
    const QList<Case> cases{
        {u"bookmarks"_s, false, u"Bookmarks"_s, false, u"Recent"_s},
        {u"history"_s, false, u"History · Saved on this computer only — sign in to sync"_s, true,
         u"Recently read"_s},
        {u"history"_s, true, u"History · Synced with your account"_s, true, u"Recently read"_s},
        {u"bookmarks"_s, true, u"Bookmarks · Synced with your account"_s, true, u"Recent"_s},
        {u"reading"_s, true, u"Reading · Synced with your account"_s, true, u"Recent"_s},
        {u"updates"_s, true, u"New issues · New issues added after you started following"_s, false,
         u"Recent"_s},
        {u"downloads"_s, true, u"Downloads · Stored on this computer · Zero KB"_s, false, u"Recent"_s},
    };
    bootstrap();
    makeView();
    showAndWait();
    for (const Case& c : cases) {
        if (c.signedIn != api->user().has_value()) {
            if (c.signedIn)
                signIn();
            else
                run(api->logout());
        }
        choose(c.section);
        const std::string name = c.section.toStdString() + (c.signedIn ? " in" : " out");
        EXPECT_EQ(view->title()->note(), c.note) << name;
        EXPECT_EQ(shown(view->recentChip()), c.sort) << name;
        EXPECT_EQ(shown(view->titleChip()), c.sort) << name;
        // The title is compared just where the chip is shown. The history words it "Recently
        // read", the other sections "Recent".
        if (c.sort) {
            EXPECT_EQ(view->recentChip()->title(), c.recent) << name;
        }
        // The downloads section replaces the layout buttons with those that show the folder and
        // remove everything.
        const bool downloads = c.section == u"downloads"_s;
        EXPECT_EQ(shown(view->gridButton()), !downloads) << name;
        EXPECT_EQ(shown(view->showFolderButton()), downloads) << name;
        EXPECT_EQ(shown(view->removeAllButton()), downloads) << name;
    }

    // The sort is stored and reloads; the layout is stored and does not.
    choose(u"history"_s);
    service->clearRequests();
    // Created before the click, so that it hears the change of the stored setting being announced
    // as well as written.
    PrefsHeard prefs;
    view->titleChip()->click();
    settle();
    EXPECT_EQ(QSettings().value(u"library_sort"_s).toString(), u"title"_s);
    EXPECT_TRUE(prefs.heard(u"library_sort"_s));
    EXPECT_TRUE(view->titleChip()->isOn());
    EXPECT_FALSE(view->recentChip()->isOn());
    EXPECT_EQ(lastParams(u"library"_s).value(u"sort"_s), u"title"_s);
    service->clearRequests();
    // Kept to show that the change of layout rearranges the same comics and does not fetch them
    // again.
    const QList<Comic> before = view->grid()->items();
    view->listButton()->click();
    settle();
    EXPECT_TRUE(QSettings().value(u"library_list"_s).toBool());
    EXPECT_TRUE(prefs.heard(u"library_list"_s));
    EXPECT_TRUE(view->grid()->isListMode());
    EXPECT_EQ(view->listButton()->style().tint, Palette::Role::accent);
    EXPECT_EQ(view->gridButton()->style().tint, Palette::Role::ink2);
    EXPECT_EQ(sent(u"library"_s), 0);
    EXPECT_EQ(view->grid()->items(), before);
    // Another screen's choice shows when the page is shown again.
    QSettings().setValue(u"library_list"_s, false);
    // The setting was written behind the view's back, with no announcement, so showing the page
    // again is what makes the view read it.
    view->hide();
    view->show();
    EXPECT_FALSE(view->grid()->isListMode());
}

TEST_F(LibraryViewTest, AClickOpensWhatTheSectionAsks) {
    struct Case {
        QString section;
        qint64 chapter;
        qint64 page;
        QString expect; // "comic", "reader", "continue" or "nothing"
        qint64 readerPage;
    };
    // New issues open the reader at page 1 whatever page the comic carries, or the comic's page
    // when no chapter is known. A saved page opens at its own page, and a page of 0 becomes 1. The
    // fake shell also raises pages below 1 and records no chapter below 1, so the last two rules
    // are checked as they come out of the shell.
    const QList<Case> cases{
        {u"bookmarks"_s, 12, 30, u"comic"_s, 0},  {u"updates"_s, 0, 0, u"comic"_s, 0},
        {u"updates"_s, 12, 30, u"reader"_s, 1},   {u"saved"_s, 12, 0, u"reader"_s, 1},
        {u"saved"_s, 12, 7, u"reader"_s, 7},      {u"saved"_s, 0, 7, u"nothing"_s, 0},
        {u"history"_s, 12, 30, u"continue"_s, 0}, {u"reading"_s, 0, 0, u"continue"_s, 0},
    };
    signIn();
    makeView();
    for (const Case& c : cases) {
        // Set without a signal and with the view not shown: `open` has to go by the section the
        // shell holds at that moment.
        shell.section = c.section;
        shell.comicsOpened.clear();
        shell.readers.clear();
        shell.continued.clear();
        Comic comic(5, u"Five"_s, u"https://x.test/5.jpg"_s);
        comic.chapterId = c.chapter;
        comic.pageNo = c.page;
        comic.description = u"more than id, title and cover"_s;
        view->open(comic);
        const std::string name = c.section.toStdString() + " " + std::to_string(c.chapter);
        // Qt compares empty lists of numbers through a null pointer: count instead.
        EXPECT_EQ(shell.comicsOpened.count(5), c.expect == u"comic"_s ? 1 : 0) << name;
        // The count above proves that the right comic was opened, this size that no other was.
        EXPECT_EQ(shell.comicsOpened.size(), c.expect == u"comic"_s ? 1 : 0) << name;
        EXPECT_EQ(shell.continued.count(5), c.expect == u"continue"_s ? 1 : 0) << name;
        EXPECT_EQ(shell.continued.size(), c.expect == u"continue"_s ? 1 : 0) << name;
        if (c.expect == u"reader"_s) {
            ASSERT_EQ(shell.readers.size(), 1) << name;
            EXPECT_EQ(shell.readers[0], (QPair<qint64, qint64>{c.chapter, c.readerPage})) << name;
        } else {
            EXPECT_TRUE(shell.readers.isEmpty()) << name;
        }
    }
}

TEST_F(LibraryViewTest, FooterShowsSignInLoadingErrorOrEmpty) {
    bootstrap();
    makeView();
    showAndWait();
    // Signed out, every section but the history asks to sign in.
    for (const QString& key : {u"bookmarks"_s, u"history"_s}) {
        choose(key);
        // The history is the exception because it has rows of its own without an account. It shows
        // its empty text where bookmarks show the sign-in card.
        EXPECT_EQ(shown(view->signInCard()), key != u"history"_s) << key.toStdString();
        EXPECT_EQ(shown(view->stateBlock()), key == u"history"_s) << key.toStdString();
    }
    EXPECT_EQ(view->stateBlock()->content().title, u"Nothing read yet"_s);
    EXPECT_EQ(view->stateBlock()->content().text, u"Comics you open appear here with your last page."_s);
    choose(u"bookmarks"_s);
    auto* button = view->signInCard()->findChild<PillButton*>();
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(shell.signIns, 1);

    // Signed in: an empty list, a first page loading, then failing, then
    // "Try again".
    signIn();
    settle();
    // Scripted after the load that signing in causes has settled; otherwise that load would use up
    // the reply and the refresh below would get the account's real bookmarks.
    service->script(u"library"_s, listReply({}));
    shell.bumpTick();
    settle();
    EXPECT_FALSE(shown(view->signInCard()));
    EXPECT_EQ(view->stateBlock()->content().title, u"No bookmarks yet"_s);
    EXPECT_EQ(view->stateBlock()->content().action, u"Discover comics"_s);
    view->stateBlock()->button()->click();
    EXPECT_EQ(shell.discoverOpened, 1);
    // The list is empty from the step before and this reply takes 400 ms, which leaves time to see
    // the loading state. With rows on screen the block would have no place to show.
    service->script(u"library"_s, listReply({}, false, 400));
    const qsizetype asked = sent(u"library"_s);
    shell.bumpTick();
    // Waits for the request and not for the end of the load, since the checks that follow are
    // about the time between the two.
    ASSERT_TRUE(waitUntil([&] { return sent(u"library"_s) > asked; }, "the library's request"));
    drainEvents();
    EXPECT_TRUE(shown(view->stateBlock()));
    EXPECT_EQ(view->stateBlock()->content().title, u"Loading your library"_s);
    EXPECT_EQ(view->stateBlock()->content().text, u"Fetching your saved comics…"_s);
    EXPECT_TRUE(view->stateBlock()->content().loading);
    settle();

    service->script(u"library"_s, HttpReply::error(500, u"The shelf fell over"_s));
    shell.bumpTick();
    settle();
    EXPECT_EQ(view->stateBlock()->content().title, u"Couldn’t load your library"_s);
    EXPECT_EQ(view->stateBlock()->content().text, u"The shelf fell over"_s);
    service->clearRequests();
    // No reply is scripted now, so the demo service answers for itself. One click must lead to one
    // request, and the bookmarks it brings make the block disappear.
    view->stateBlock()->button()->click();
    settle();
    EXPECT_EQ(sent(u"library"_s), 1);
    EXPECT_FALSE(shown(view->stateBlock())); // the demo account has bookmarks
    EXPECT_FALSE(view->grid()->items().isEmpty());

    // Each section's empty state.
    struct Case {
        QString section;
        QString title;
        bool discover;
    };
    const QList<Case> cases{
        {u"updates"_s, u"No new issues yet"_s, false},
        {u"saved"_s, u"No saved pages yet"_s, false},
        {u"dropped"_s, u"Nothing in this list"_s, true},
        {u"history"_s, u"Nothing read yet"_s, true},
    };
    for (const Case& c : cases) {
        // Scripts the empty reply for the action the section will use; the remaining section,
        // "dropped", is served by the lists action. It has to be in place before `choose` starts
        // the load.
        service->script(c.section == u"updates"_s   ? u"updates"_s
                        : c.section == u"saved"_s   ? u"page_bookmarks"_s
                        : c.section == u"history"_s ? u"library"_s
                                                    : u"lists"_s,
                        listReply({}));
        choose(c.section);
        EXPECT_EQ(view->stateBlock()->content().title, c.title) << c.section.toStdString();
        // A button to discover comics is offered for a list and the history, while new issues and
        // saved pages have just their text.
        EXPECT_EQ(view->stateBlock()->content().action.has_value(), c.discover) << c.section.toStdString();
    }
    // The loop ended with the history, now signed in, so its text speaks of the account and
    // differs from the one seen signed out above.
    EXPECT_EQ(view->stateBlock()->content().text,
              u"Comics you read while signed in appear here with your last page."_s);
}

// A reload costs a request and can disturb what the user is looking at, so the test counts the
// requests for each kind of change, including those that must cause none.
TEST_F(LibraryViewTest, ReloadsOnItsKeysOnly) {
    signIn();
    makeView();
    // Nothing is asked before the page is first shown.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(sent(u"library"_s), 0);
    showAndWait();
    EXPECT_EQ(sent(u"library"_s), 1);
    EXPECT_EQ(sent(u"lists"_s), 1); // the counts

    struct Step {
        const char* name;
        std::function<void()> change;
        qsizetype loads; // requests of the section's own action
    };
    // The steps build on each other: the list layout set by one is still on in the next. The sort
    // comes last and counts as a change because it was "recent" until then. Download 999 is a
    // number that nothing here has fetched; its end must leave the bookmarks alone.
    const QList<Step> steps{
        {"shown again",
         [this] {
             view->hide();
             view->show();
         },
         0},
        {"the refresh counter", [this] { shell.bumpTick(); }, 1},
        {"the layout", [this] { view->setListMode(true); }, 0},
        {"a download's end outside the downloads section", [this] { downloads->finishDownload(999); }, 0},
        {"the sort", [this] { view->setSort(u"title"_s); }, 1},
    };
    for (const Step& step : steps) {
        // Cleared before the change, so each step counts just the requests it causes itself.
        service->clearRequests();
        step.change();
        settle();
        EXPECT_EQ(sent(u"library"_s), step.loads) << step.name;
    }

    // Changes while the tab is hidden load once it is shown again; the
    // counts follow at once.
    view->hide();
    service->clearRequests();
    shell.bumpTick();
    shell.bumpTick();
    settle();
    EXPECT_EQ(sent(u"library"_s), 0);
    // Two refreshes while hidden ask for the counts twice, because the sidebar shows them all the
    // time. The section's own load waits, and the two become a single request when the page is
    // shown.
    EXPECT_EQ(sent(u"lists"_s), 2);
    view->show();
    settle();
    EXPECT_EQ(sent(u"library"_s), 1);

    // In the downloads section a finished download rescans.
    choose(u"downloads"_s);
    const qint64 id = smallIssue();
    EXPECT_TRUE(view->downloadsList()->grid()->items().isEmpty());
    // This fetches the issue and then reports its end, which is the signal the view has to answer
    // with a new scan. Nobody asks for a reload here.
    downloadNow(id);
    settle();
    ASSERT_EQ(view->downloadsList()->grid()->items().size(), 1);
    EXPECT_EQ(view->downloadsList()->grid()->items()[0].id, id);
}

// Follows the section from the empty store through a queue and two finished downloads to the
// reading position and the entries of a row's menu.
TEST_F(LibraryViewTest, DownloadsListShowsTheStoreAndWhatIsBeingFetched) {
    makeView();
    shell.section = u"downloads"_s;
    showAndWait();
    LibraryDownloadsList* list = view->downloadsList();
    EXPECT_TRUE(shown(list));
    EXPECT_TRUE(shown(list->stateBlock()));
    EXPECT_EQ(list->stateBlock()->content().title, u"No downloads yet"_s);
    EXPECT_EQ(list->stateBlock()->content().icon, u"arrow.down.circle"_s);
    EXPECT_EQ(list->stateBlock()->content().text,
              u"On a comic’s page, right-click an issue or choose Download to read it offline."_s);
    EXPECT_FALSE(view->removeAllButton()->isEnabled());
    EXPECT_FALSE(shown(list->progress()));

    // Two issues queued behind a slow first request: the card says they wait.
    const qint64 first = smallIssue(0);
    const qint64 second = smallIssue(1);
    // Delays just the first chapter request, by 600 ms. Until it is answered no page count is
    // known, so the card has two issues, a total of 0 and the text for waiting.
    service->fault(u"chapter"_s, demo::Fault::delayed(600), 1);
    downloads->enqueue({first, second});
    drainEvents();
    EXPECT_TRUE(shown(list->progress()));
    EXPECT_EQ(list->progress()->issues(), 2);
    EXPECT_EQ(LibraryDownloadsProgress::titleText(2), u"Downloading 2 issues"_s);
    EXPECT_EQ(LibraryDownloadsProgress::titleText(1), u"Downloading 1 issue"_s);
    EXPECT_EQ(list->progress()->total(), 0);
    EXPECT_EQ(LibraryDownloadsProgress::progressText(0, 0), u"Waiting to start…"_s);
    // Pages arriving add up over the issues.
    list->progress()->setActive({{1, {3, 10}}, {2, {5, 20}}});
    // The two issues given are at 3 of 10 and 5 of 20 pages, which adds up to 8 of 30.
    EXPECT_EQ(list->progress()->done(), 8);
    EXPECT_EQ(list->progress()->total(), 30);
    EXPECT_EQ(LibraryDownloadsProgress::progressText(8, 30), u"8 of 30 pages"_s);

    ASSERT_TRUE(waitUntil([&] { return downloads->active().isEmpty(); }, "the downloads to end", 8000));
    settle();
    EXPECT_FALSE(shown(list->progress()));
    LibraryDownloadsGrid* rows = list->grid();
    ASSERT_EQ(rows->items().size(), 2);
    EXPECT_EQ(rows->items()[0].id, second); // newest first
    EXPECT_TRUE(shown(rows));
    EXPECT_FALSE(shown(list->stateBlock()));
    EXPECT_TRUE(view->removeAllButton()->isEnabled());
    EXPECT_EQ(list->footnoteLabel()->text(),
              u"2 of 60 issues · hover a row or right-click it to remove it"_s);
    EXPECT_EQ(LibraryDownloadsList::footnote(37),
              u"37 of 60 issues · hover a row or right-click it to remove it"_s);
    // The older download, `first`, is at index 1 since the newest comes first. It is copied
    // because each refresh below scans again and replaces the rows.
    const Downloads::Item item = rows->items()[1];
    // A position of 0 means there is none to show, so the text ends with the size.
    EXPECT_EQ(LibraryDownloadsGrid::detailText(item, 0), u"Issue "_s + item.chapter.label + u" · "_s +
                                                             QString::number(item.chapter.pages.size()) +
                                                             u" pages · "_s + fileSizeText(item.bytes));
    EXPECT_TRUE(view->title()->note().endsWith(fileSizeText(view->model()->downloadBytes())));
    EXPECT_TRUE(LibraryDownloadsGrid::savedText(item).startsWith(u"Saved "_s));
    // A manifest without the comic's title names the issue.
    Downloads::Item untitled = item;
    untitled.chapter.comicTitle.clear();
    EXPECT_EQ(LibraryDownloadsGrid::titleText(untitled), u"Issue "_s + item.chapter.label);
    // A screen reader tells the rows apart by comic and issue.
    for (int i = 0; i < 2; ++i) {
        const Downloads::Item& row = rows->items()[i];
        // Two issues of one comic have the same title, so the name needs the label as well.
        EXPECT_EQ(rows->rowName(i), row.chapter.comicTitle + u", Issue "_s + row.chapter.label);
    }
    EXPECT_NE(rows->rowName(0), rows->rowName(1));

    // The local history's page of the same issue shows and opens; another
    // issue's, or page 1, does neither.
    struct Case {
        qint64 chapter;
        qint64 page;
        qint64 shownPage; // 0: no position text
    };
    // Saved at page 5, the first issue shows "on page 5" and opens there. At page 1 there is
    // nothing worth telling, and an entry for the second issue says nothing about the first; both
    // give position 0 and open at page 1.
    for (const Case& c : {Case{first, 5, 5}, Case{first, 1, 0}, Case{second, 9, 0}}) {
        LocalHistory::Entry entry;
        entry.id = item.chapter.comicId;
        entry.title = u"Comic"_s;
        entry.chapterId = c.chapter;
        entry.pageNo = c.page;
        LocalHistory::save({entry}, *api);
        // Saving the history does not tell the view. The refresh makes it look up the positions
        // again.
        shell.bumpTick();
        settle();
        ASSERT_EQ(rows->items().size(), 2);
        EXPECT_EQ(rows->position(first), c.shownPage) << c.chapter << " " << c.page;
        EXPECT_EQ(LibraryDownloadsGrid::detailText(rows->items()[1], rows->position(first))
                      .endsWith(u" · on page "_s + QString::number(c.page)),
                  c.shownPage > 0);
        shell.readers.clear();
        rows->openRow(1);
        ASSERT_EQ(shell.readers.size(), 1);
        EXPECT_EQ(shell.readers[0], (QPair<qint64, qint64>{first, std::max<qint64>(c.shownPage, 1)}));
    }

    // The menu's other entries.
    rows->showFolder(item);
    view->showFolderButton()->click();
    // In the order of the two requests: the folder of the one issue from its row, then the whole
    // store from the button in the header.
    EXPECT_EQ(revealed, (QStringList{downloads->issueFolder(first), downloads->directory()}));
    rows->openComic(item);
    EXPECT_EQ(shell.comicsOpened, QList<qint64>{item.chapter.comicId});
}

// Each removal is checked twice, once for what the user is told and once for what is left on disk
// and in the list after the next scan.
TEST_F(LibraryViewTest, RemovingDownloadsSaysWhatHappened) {
    const qint64 first = smallIssue(0);
    const qint64 second = smallIssue(1);
    const qint64 third = smallIssue(2);
    downloadNow(first);
    downloadNow(second);
    downloadNow(third);
    makeView();
    shell.section = u"downloads"_s;
    showAndWait();
    LibraryDownloadsGrid* rows = view->downloadsList()->grid();
    ASSERT_EQ(rows->items().size(), 3);

    // One row: the toast at once, the row gone after the rescan.
    const int index = int(std::find_if(rows->items().cbegin(), rows->items().cend(),
                                       [&](const Downloads::Item& i) { return i.id == first; }) -
                          rows->items().cbegin());
    rows->removeRow(index);
    // Checked before any event is handled, because the toast comes with the removal itself and
    // does not wait for the scan.
    ASSERT_FALSE(shell.toasts.isEmpty());
    EXPECT_EQ(shell.toasts.last().text, u"Download removed"_s);
    EXPECT_FALSE(shell.toasts.last().isError);
    settle();
    EXPECT_EQ(rows->items().size(), 2);
    EXPECT_FALSE(downloads->isDownloaded(first));

    // A folder that cannot be deleted is no success.
    stuck.insert(second);
    // With the first issue gone the rows are the third and then the second, newest first, so index
    // 1 is the one whose folder cannot be deleted.
    ASSERT_EQ(rows->items()[1].id, second);
    rows->removeRow(1);
    EXPECT_TRUE(shell.toasts.last().isError);
    EXPECT_NE(shell.toasts.last().text, u"Download removed"_s);
    settle();
    // Lets the folder be deleted again; otherwise "Remove all" could not succeed later in this
    // test.
    stuck.clear();

    // "Remove all" asks first; Cancel keeps everything, the button removes
    // every issue that is not being downloaded.
    view->removeAllButton()->click();
    ASSERT_TRUE(view->removeAllDialog());
    EXPECT_EQ(view->removeAllDialog()->titleLabel()->text(), u"Remove all downloaded issues?"_s);
    EXPECT_EQ(view->removeAllDialog()->messageLabel()->text(),
              u"Deletes downloaded pages from this computer. Reading positions are kept."_s);
    view->removeAllDialog()->cancelButton()->click();
    settle();
    EXPECT_TRUE(downloads->isDownloaded(third));

    const qint64 busy = smallIssue(3);
    service->fault(u"chapter"_s, demo::Fault::delayed(800), 1);
    const qsizetype asked = sent(u"chapter"_s);
    downloads->enqueue({busy});
    // The download must really be under way when everything is removed. The delay of 800 ms keeps
    // it so until the dialog has been answered.
    ASSERT_TRUE(waitUntil([&] { return sent(u"chapter"_s) > asked; }, "the download to start"));
    view->removeAllButton()->click();
    ASSERT_TRUE(view->removeAllDialog());
    QAbstractButton* confirm = view->removeAllDialog()->actionButton();
    EXPECT_EQ(confirm->text(), u"Remove all"_s);
    confirm->click();
    EXPECT_EQ(shell.toasts.last().text, u"All downloads removed"_s);
    // Gone as soon as the button was pressed, with no wait in between.
    EXPECT_FALSE(downloads->isDownloaded(third));
    ASSERT_TRUE(waitUntil([&] { return downloads->active().isEmpty(); }, "the download to end", 8000));
    settle();
    // The issue being fetched was spared: it finishes after the removal and is the one row that is
    // left.
    EXPECT_TRUE(downloads->isDownloaded(busy));
    ASSERT_EQ(rows->items().size(), 1);
    EXPECT_EQ(rows->items()[0].id, busy);
}

// An issue is known by its folder, not by the number inside the manifest. If the manifest's number
// were used, removing this row would delete the other issue and leave its own.
TEST_F(LibraryViewTest, AManifestNamingAnotherIssueRemovesOnlyItsOwnFolder) {
    const qint64 own = smallIssue(0);
    const qint64 other = smallIssue(1);
    downloadNow(own);
    downloadNow(other);
    // The first issue's manifest claims to be the second.
    QFile manifest(downloads->issueFolder(own) + u"/manifest.json"_s);
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // Just the number is changed and the rest written back as it was, so the manifest stays
    // readable and the row still appears.
    QJsonObject object = QJsonDocument::fromJson(manifest.readAll()).object();
    manifest.close();
    object.insert(u"id"_s, other);
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifest.write(QJsonDocument(object).toJson());
    manifest.close();

    makeView();
    shell.section = u"downloads"_s;
    showAndWait();
    LibraryDownloadsGrid* rows = view->downloadsList()->grid();
    ASSERT_EQ(rows->items().size(), 2);
    int index = -1;
    for (int i = 0; i < rows->count(); ++i) {
        // Looks for the row by the item's own number, which follows the folder. The number from
        // the manifest would match both rows.
        if (rows->items()[i].id == own)
            index = i;
    }
    ASSERT_GE(index, 0);
    EXPECT_EQ(rows->items()[index].chapter.id, other);
    // Reading opens the folder's issue, and removing deletes that folder only.
    rows->openRow(index);
    ASSERT_EQ(shell.readers.size(), 1);
    EXPECT_EQ(shell.readers[0].first, own);
    rows->removeRow(index);
    EXPECT_FALSE(downloads->isDownloaded(own));
    EXPECT_TRUE(downloads->isDownloaded(other));
}

TEST_F(LibraryViewTest, SavedPagesListAndRemoveTheirRows) {
    signIn();
    shell.section = u"saved"_s;
    // In place before the view exists, since showing it starts the load. The reply promises a
    // further page, which is what leads to the second request below.
    service->script(u"page_bookmarks"_s,
                    listReply({comicJson(1, u"<b>One</b>"_s, 11, 4), comicJson(2, u"Two"_s, 12, 0)}, true));
    makeView();
    showAndWait();
    LibrarySavedGrid* saved = view->savedGrid();
    EXPECT_TRUE(shown(saved));
    EXPECT_TRUE(view->grid()->items().isEmpty());
    // Few rows, all in view: the next page is asked for by itself.
    settle();
    EXPECT_EQ(sent(u"page_bookmarks"_s), 2);
    // The second page is not scripted and comes from the demo service, so the number of rows after
    // it is at least two and is not fixed here.
    EXPECT_EQ(lastParams(u"page_bookmarks"_s).value(u"page"_s), u"2"_s);
    ASSERT_GE(saved->count(), 2);
    // A title with markup must reach the screen reader letter by letter, not as formatting.
    EXPECT_EQ(saved->rowName(0), u"<b>One</b>"_s);
    EXPECT_EQ(saved->rowDescription(0), u"Issue 4 · Page 4"_s);

    // A click on a row opens its page; a page of 0 opens at 1.
    const QRect second = saved->rowRect(1);
    // Left of the middle, where a click opens the row and does not reach its remove button.
    QTest::mouseClick(saved, Qt::LeftButton, {}, second.center() - QPoint(100, 0));
    ASSERT_EQ(shell.readers.size(), 1);
    EXPECT_EQ(shell.readers[0], (QPair<qint64, qint64>{12, 1}));

    // Its button removes it.
    service->script(u"page_bookmark"_s, HttpReply::json({{u"saved"_s, false}}));
    // Taken now because the second page may have added any number of rows. Just the removed one
    // may be missing afterwards.
    const int before = saved->count();
    QTest::mouseMove(saved, saved->removeRect(saved->rowRect(0)).center());
    QTest::mouseClick(saved, Qt::LeftButton, {}, saved->removeRect(saved->rowRect(0)).center());
    ASSERT_TRUE(waitUntil([&] { return !shell.toasts.isEmpty(); }, "the removal's toast"));
    EXPECT_EQ(shell.toasts.last().text, u"Saved page removed"_s);
    EXPECT_EQ(saved->count(), before - 1);

    // Screen readers see each row as a button that opens and removes.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(saved);
    ASSERT_TRUE(iface);
    // One child for each row, so the grid is not one silent area to a screen reader.
    EXPECT_EQ(iface->childCount(), saved->count());
    QAccessibleInterface* row = iface->child(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QAccessible::Name), saved->rowName(0));
    EXPECT_EQ(row->role(), QAccessible::Button);
    auto* actions = row->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    shell.readers.clear();
    // Pressing through the accessible interface must open the page just as a mouse click does.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(shell.readers.size(), 1);

    // From the keyboard: Enter opens the row with the ring, Delete removes it.
    shell.readers.clear();
    // The keyboard's own reason for the focus, as if the user had come here with Tab.
    saved->setFocus(Qt::TabFocusReason);
    saved->setCurrentRow(0);
    QTest::keyClick(saved, Qt::Key_Return);
    ASSERT_EQ(shell.readers.size(), 1);
    EXPECT_EQ(shell.readers[0].first, saved->items().first().chapterId);
    service->script(u"page_bookmark"_s, HttpReply::json({{u"saved"_s, false}}));
    service->clearRequests();
    QTest::keyClick(saved, Qt::Key_Delete);
    // The key starts a request that goes out later, so the test waits for it and then makes sure
    // that one press sent just one.
    EXPECT_TRUE(waitUntil([&] { return sent(u"page_bookmark"_s) > 0; }, "the removal's request"));
    EXPECT_EQ(sent(u"page_bookmark"_s), 1);
    settle();
}

} // namespace
} // namespace ludora::test
