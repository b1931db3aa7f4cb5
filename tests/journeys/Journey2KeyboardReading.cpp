// Signed in, by keyboard alone: Discover, a search, the results grid, the
// comic's page, the reader, three pages on, the saved position, and back.
#include "JourneyFixture.h"
#include "components/ComicGrid.h"
#include "components/StateView.h"

#include <QAbstractButton>
#include <QAccessible>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

class Journey2KeyboardReading : public test::SignedInJourney {
protected:
    // A comic the search finds that the demo account has not started, in
    // pages (not a strip).
    void SetUp() override {
        SignedInJourney::SetUp();
        const demo::DemoCatalog& catalog = service->catalog();
        for (const demo::DemoComic& c : catalog.comics()) {
            if (c.title.contains(kQuery, Qt::CaseInsensitive) && !c.strip && c.issueIds.size() > 0 &&
                catalog.issue(c.issueIds.first())->pageCount >= 6 &&
                !service->reading().latestIn(catalog, service->demoUserId(), c.id))
                unread.insert(c.title, c.issueIds.first());
        }
        ASSERT_FALSE(unread.isEmpty()) << "the demo catalog has no unread comic for the search";
    }

    static QString focusedItemName() {
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QAccessibleInterface* item = grid ? grid->focusChild() : nullptr;
        return item ? item->text(QAccessible::Name) : QString();
    }

    static bool focusShows(const QString& part) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (shownText(focus).contains(part) || focus->accessibleName().contains(part));
    }

    static bool focusOnReadingButton() { return focusShows(u"Start reading"_s) || focusShows(u"Continue"_s); }

    // Discover (Ctrl+2), the search field (Ctrl+F), the query and Return; Tab
    // into the results and the arrows to an unread comic; Return opens it.
    void openAComicFromASearch() {
        ASSERT_TRUE(press(Qt::Key_2, Qt::ControlModifier));
        ASSERT_TRUE(
            waitUntil([this] { return window->windowTitle() == u"Discover"_s; }, u"Discover to show"_s));
        ASSERT_TRUE(press(Qt::Key_F, Qt::ControlModifier));
        ASSERT_TRUE(waitUntil(
            [] {
                return QApplication::focusWidget() &&
                       QApplication::focusWidget()->accessibleName() == u"Search comics"_s;
            },
            u"the search field to take the focus on Ctrl+F"_s));
        ASSERT_TRUE(type(kQuery));
        ASSERT_TRUE(press(Qt::Key_Return));

        ComicGrid* results = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                results = findShownOf<ComicGrid>(u"Results"_s, window);
                // Loaded: no spinner says more is on its way (a grid that
                // reloads is no Tab stop while it is empty).
                return results && QAccessible::queryAccessibleInterface(results)->childCount() > 1 &&
                       !findShownWhere([](QWidget* w) { return qobject_cast<Spinner*>(w) != nullptr; },
                                       window);
            },
            u"the search results, loaded"_s));
        for (int i = 0; i < 12 && QApplication::focusWidget() != results; ++i)
            ASSERT_TRUE(press(Qt::Key_Tab));
        ASSERT_EQ(QApplication::focusWidget(), results)
            << "Tab from the search field never reached the results; the focus is on "
            << focusDescription().toStdString();
        ASSERT_TRUE(press(Qt::Key_Right));
        for (int i = 0; i < 40 && !unread.contains(focusedItemName()); ++i)
            ASSERT_TRUE(press(Qt::Key_Right));
        comic = focusedItemName();
        ASSERT_TRUE(unread.contains(comic)) << "the arrows never reached an unread comic";
        ASSERT_TRUE(press(Qt::Key_Return));
        ASSERT_TRUE(waitUntil([this] { return window->windowTitle() == comic; },
                              u"the page of \"%1\" to open"_s.arg(comic)));
    }

    // Right three times, then the position the service was sent.
    void turnThreePagesAndSee() {
        ASSERT_TRUE(waitUntil([this] { return readerShowsPage(1); }, u"the reader to show page 1"_s));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(press(Qt::Key_Right));
        ASSERT_TRUE(waitUntil([this] { return readerShowsPage(4); }, u"the reader to show page 4"_s));
        const qint64 issue = unread.value(comic);
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto saved = service->reading().position(service->demoUserId(), issue);
                return saved && saved->page == 4;
            },
            u"the demo service to receive page 4 as the reading position"_s));
    }

    const QString kQuery = u"The"_s;
    QHash<QString, qint64> unread; // title -> first issue
    QString comic;
};

TEST_F(Journey2KeyboardReading, SearchOpenReadAndLeave) {
    ASSERT_NO_FATAL_FAILURE(openAComicFromASearch());
    // Wherever the focus went, Tab reaches the reading button (Space presses it).
    ASSERT_TRUE(waitUntil([] { return findShown(u"Start reading"_s) != nullptr; },
                          u"the comic's Start reading button"_s));
    for (int i = 0; i < 60 && !focusOnReadingButton(); ++i)
        ASSERT_TRUE(press(Qt::Key_Tab));
    ASSERT_TRUE(focusOnReadingButton()) << "Tab never reached Start reading";
    ASSERT_TRUE(press(Qt::Key_Space));
    ASSERT_TRUE(waitUntil([this] { return reader() && isShown(reader()); }, u"the reader to open"_s));
    ASSERT_NO_FATAL_FAILURE(turnThreePagesAndSee());
    ASSERT_TRUE(press(Qt::Key_Escape));
    ASSERT_TRUE(waitUntil([this] { return !reader(); }, u"Esc to close the reader"_s));
    EXPECT_EQ(window->windowTitle(), comic) << "the comic's page is shown again";
}

TEST_F(Journey2KeyboardReading, FocusFollowsTheKeyboardThroughTheJourney) {
    ASSERT_NO_FATAL_FAILURE(openAComicFromASearch());
    ASSERT_TRUE(waitUntil([] { return findShown(u"Start reading"_s) != nullptr; },
                          u"the comic's Start reading button"_s));
    // On the new page the focus is on the page: the reading button is a few
    // Tabs away, not behind the sidebar.
    for (int i = 0; i < 4 && !focusOnReadingButton(); ++i)
        ASSERT_TRUE(press(Qt::Key_Tab));
    ASSERT_TRUE(focusOnReadingButton()) << "four Tabs after opening the comic the focus is on "
                                        << focusDescription().toStdString() << ", not on Start reading";
    QPointer<QWidget> opener = QApplication::focusWidget();
    ASSERT_TRUE(press(Qt::Key_Return));
    ASSERT_TRUE(waitUntil([this] { return reader() && isShown(reader()); },
                          u"Return on \"%1\" to open the reader"_s.arg(shownText(opener))));
    ASSERT_NO_FATAL_FAILURE(turnThreePagesAndSee());
    ASSERT_TRUE(press(Qt::Key_Escape));
    ASSERT_TRUE(waitUntil([this] { return !reader(); }, u"Esc to close the reader"_s));
    EXPECT_TRUE(opener && QApplication::focusWidget() == opener)
        << "after the reader closed the focus is on " << focusDescription().toStdString()
        << ", not on the button that opened it";
}

} // namespace
