/*
 * Runs a HomeModel against the demo service with the real AppHomeShell between it and AppState,
 * and checks what reaches the sidebar count, the launcher badge and the toast. Loads go from the
 * model to the service, and their results come back through the shell into the state. The tests
 * also change the state directly to see how the shell judges whether Home is in view. The model
 * works with plain pointers to the shell and the image cache, so both have to outlive it.
 */
#include "ShellFixture.h"
#include "app/desktop/WindowActions.h"
#include "app/shells/AppHomeShell.h"
#include "catalog/HomeModel.h"
#include "service/ImageCache.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

class HomeShellTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The handler captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        setDockBadgeHandler([this](qint64 n) { badges.append(n); });
        shell = std::make_unique<AppHomeShell>(*state);
        images = std::make_unique<ImageCache>(ImageCache::Options{.directory = imageFolder.path()});
        model = std::make_unique<HomeModel>(*api, shell.get(), nullptr, images.get());
    }
    void TearDown() override {
        // Reverse order of creation: the model goes before the image cache and the shell it points
        // to.
        model.reset();
        images.reset();
        shell.reset();
        setDockBadgeHandler(nullptr);
        ShellFixture::TearDown();
    }

    QList<qint64> badges;
    std::unique_ptr<AppHomeShell> shell;
    QTemporaryDir imageFolder;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<HomeModel> model;
};

TEST_F(HomeShellTest, TheSidebarAndTheBadgeForgetTheAccountThatSignedOut) {
    signIn();
    run(model->load());
    ASSERT_GT(state->unreadUpdates(), 0);
    ASSERT_EQ(badges.value(badges.size() - 1), state->unreadUpdates());

    // A refresh is on its way when the user signs out; the shell's own
    // refresh of the count runs on the change of user, as the root view's does.
    service->fault(u"updates"_s, demo::Fault::delayed(500), 1);
    // Counted before the refresh, so the wait below sees the new request and not the one from the
    // first load.
    const qsizetype asked = service->requests(u"updates"_s).size();
    // The task starts running at once and is kept here unawaited, so that the sign-out can
    // overtake its delayed reply.
    QCoro::Task<> late = model->refreshIfStale();
    ASSERT_TRUE(test::waitUntil([&] { return service->requests(u"updates"_s).size() > asked; },
                                "the refresh at the service"));
    run(api->logout());
    run(state->refreshUpdates());
    model->clearPersonal();
    run(model->load());
    // Only after the old account's reply has landed do the checks mean anything; before that a
    // zero could still be overwritten.
    run(std::move(late)); // its late reply has come and gone
    test::drainEvents();
    EXPECT_EQ(state->unreadUpdates(), 0);
    EXPECT_EQ(badges.value(badges.size() - 1), 0);
    EXPECT_TRUE(model->updates().isEmpty());
}

TEST_F(HomeShellTest, HomeIsUncoveredOnlyOnItsOwnTabWithNothingOverIt) {
    struct Case {
        const char* name;
        Tab tab;
        bool pushed;
        bool reader;
        bool uncovered;
    };
    const QList<Case> cases{
        {"Home with nothing over it", Tab::home, false, false, true},
        {"another tab", Tab::library, false, false, false},
        {"a comic page over Home", Tab::home, true, false, false},
        {"the reader open", Tab::home, false, true, false},
    };
    for (const Case& c : cases) {
        // All cases share one state, so stacks, reader and tab are put back first.
        state->setStacks({});
        state->setReader(std::nullopt);
        // The page must land on Home's stack, so Home is selected for the push and the case's own
        // tab only afterwards.
        state->setTab(Tab::home);
        if (c.pushed)
            state->push(Route::comic(Comic(7, u"Seven"_s, QString())));
        if (c.reader)
            state->openReader(12, 1, -1);
        state->setTab(c.tab);
        EXPECT_EQ(shell->homeUncovered(), c.uncovered) << c.name;
        // Selection ignores what lies on top: with a comic page over Home, Home is still selected
        // but no longer uncovered.
        EXPECT_EQ(shell->homeSelected(), c.tab == Tab::home) << c.name;
    }
}

TEST_F(HomeShellTest, AFailedReloadOverContentOffersTryAgain) {
    // The first load gives the model content, so the failure that follows is a failed reload and
    // not an empty page.
    run(model->load());
    ASSERT_FALSE(model->isEmpty());
    service->fault(u"home"_s, demo::Fault::serverError(500), 1);
    run(model->load());
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(state->toast()->actionTitle, std::optional<QString>(u"Try again"_s));
    EXPECT_TRUE(state->toast()->isError);
    // Drops the requests made so far, so the count at the end is that of the retry alone.
    service->clearRequests();
    ASSERT_TRUE(state->toastAction());
    state->toastAction()();
    EXPECT_TRUE(test::waitUntil([&] { return !service->requests(u"home"_s).isEmpty() && !model->loading(); },
                                "the reload"));
    EXPECT_EQ(service->requests(u"home"_s).size(), 1);
}

} // namespace
} // namespace ludora::test
