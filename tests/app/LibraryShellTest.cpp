// The Library as the app state shows it: its section from AppState, the
// counts on the sidebar, the unread count with the launcher badge, and
// where its clicks lead.
#include "ShellFixture.h"
#include "app/desktop/WindowActions.h"
#include "app/shells/AppLibraryShell.h"
#include "components/Chip.h"
#include "components/CoverLoader.h"
#include "library/LibraryView.h"
#include "service/ImageCache.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

class LibraryShellTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        setDockBadgeHandler([this](qint64 n) { badges.append(n); });
        shell = std::make_unique<AppLibraryShell>(*state);
        images = std::make_unique<ImageCache>(ImageCache::Options{.directory = imageFolder.path()});
        view = std::make_unique<LibraryView>(*api, shell.get(), nullptr, sharedDownloads.get(), images.get());
        view->resize(1280, 800);
    }
    void TearDown() override {
        // Covers still on their way would be cut off mid-write at the end.
        view->hide();
        EXPECT_TRUE(waitUntil([] { return CoverLoader::loadsInFlight() == 0; }, "the covers on their way"));
        drainEvents();
        view.reset();
        images.reset();
        shell.reset();
        setDockBadgeHandler(nullptr);
        ShellFixture::TearDown();
    }
    // Waits until the page has loaded and `done` holds.
    void settle(const std::function<bool()>& done, const char* what) {
        EXPECT_TRUE(waitUntil([&] { return !view->model()->loading() && done(); }, what));
    }

    QList<qint64> badges;
    std::unique_ptr<AppLibraryShell> shell;
    QTemporaryDir imageFolder;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<LibraryView> view;
};

TEST_F(LibraryShellTest, SectionCountsAndTheUnreadCountGoThroughTheAppState) {
    signIn();
    view->show();
    settle([&] { return state->libraryCounts().contains(u"planned"_s); }, "the section counts");
    EXPECT_EQ(state->libraryCounts().value(u"reading"_s), 3);
    EXPECT_EQ(state->libraryCounts().value(u"planned"_s), 2);

    // The sidebar's section is the page's; a chip is the sidebar's too.
    state->openLibrary(u"updates"_s);
    settle(
        [&] {
            return view->currentSection() == u"updates"_s && state->unreadUpdates() > 0 && !badges.isEmpty();
        },
        "the updates and their count");
    EXPECT_EQ(view->currentSection(), u"updates"_s);
    EXPECT_GT(state->unreadUpdates(), 0);
    EXPECT_EQ(badges.value(badges.size() - 1), state->unreadUpdates());
    EXPECT_TRUE(view->sectionChip(u"updates"_s)->isOn());
    view->sectionChip(u"history"_s)->click();
    EXPECT_EQ(state->librarySection(), u"history"_s);

    // Signed out: the counts leave the sidebar at once.
    run(api->logout());
    settle([&] { return state->libraryCounts().isEmpty(); }, "the counts gone");
    EXPECT_TRUE(state->libraryCounts().isEmpty());
}

TEST_F(LibraryShellTest, ClicksLeadWhereTheAppSends) {
    state->selectTab(Tab::library);
    shell->openComic(Comic(7, u"Seven"_s, QString()));
    ASSERT_EQ(state->stack(Tab::library).size(), 1);
    shell->openReader(12, 0);
    ASSERT_TRUE(state->reader());
    EXPECT_EQ(state->reader()->chapter, 12);
    EXPECT_EQ(state->reader()->page, 1);
    state->closeReader();
    DiscoverFilters filters;
    filters.query = u"old"_s;
    filters.genre = u"Drama"_s;
    state->setFilters(filters);
    shell->openDiscover();
    EXPECT_EQ(state->tab(), Tab::discover);
    EXPECT_EQ(state->filters(), DiscoverFilters{});
    EXPECT_FALSE(state->focusSearch());
    shell->showSignIn();
    EXPECT_TRUE(state->showAuth());
    shell->showToast(u"Download removed"_s, false);
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->text, u"Download removed"_s);
    EXPECT_FALSE(state->toast()->isError);
}

} // namespace
} // namespace ludora::test
