// The reader's More menu, opened with the mouse, stays open while the
// pointer moves over it, and its items do what they say.
#include "JourneyFixture.h"
#include "reader/views/ReaderStage.h"

#include <QElapsedTimer>
#include <QMenu>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

using Journey3MoreMenu = test::SignedInJourney;

TEST_F(Journey3MoreMenu, DISABLED_TheMenuStaysWhileThePointerMovesInIt) {
    ASSERT_TRUE(openReaderByLink(pagedIssue().id));
    // The pointer over the page brings the controls in.
    hover(&reader()->stage());
    ASSERT_TRUE(click(findShown(u"More"_s, reader())));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && isShown(menu);
        },
        u"the More menu to open"_s));
    QPointer<QMenu> shown(menu);

    // Five seconds of a user reading the items, the pointer wandering over
    // them: here time passing is the point.
    QElapsedTimer reading;
    reading.start();
    for (int step = 0; reading.elapsed() < 5000 && shown && shown->isVisible(); ++step) {
        const QRect area = shown->rect().adjusted(8, 8, -8, -8);
        const int y = area.top() + (step * 7) % qMax(1, area.height());
        QTest::mouseMove(shown->windowHandle(), QPoint(area.left() + (step * 13) % qMax(1, area.width()), y));
        QTest::qWait(50);
    }
    ASSERT_TRUE(shown && shown->isVisible() && QApplication::activePopupWidget() == shown)
        << "the More menu closed by itself after " << reading.elapsed()
        << " ms while the pointer moved inside it";
    EXPECT_TRUE(readerShowsPage(1)) << "a page turned while the menu was open";

    QAction* goTo = nullptr;
    for (QAction* action : shown->actions()) {
        if (action->text() == u"Go to Page…"_s)
            goTo = action;
    }
    ASSERT_TRUE(goTo) << "the More menu has no Go to Page… item";
    ASSERT_TRUE(click(shown, shown->actionGeometry(goTo).center()));
    EXPECT_TRUE(
        waitUntil([] { return findShown(u"Go to page"_s) != nullptr; }, u"the Go to page prompt to show"_s));
    EXPECT_TRUE(readerShowsPage(1)) << "choosing the item turned the page";
}

} // namespace
