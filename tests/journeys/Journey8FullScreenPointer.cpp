// Full screen in the reader: the pointer hides once the reader is idle and
// comes back with the mouse.
#include "JourneyFixture.h"
#include "reader/views/ReaderStage.h"

#include <QGuiApplication>
#include <QWindow>

using namespace ludora;
using namespace ludora::journey;
using namespace Qt::StringLiterals;

namespace {

class Journey8FullScreenPointer : public test::SignedInJourney {
protected:
    // Whether the pointer shows over `widget`'s centre: no blank cursor set
    // for the application, the window or the widget under it.
    static bool pointerShownOver(QWidget* widget) {
        if (const QCursor* override = QGuiApplication::overrideCursor();
            override && override->shape() == Qt::BlankCursor)
            return false;
        QWidget* top = widget->window();
        if (top->windowHandle() && top->windowHandle()->cursor().shape() == Qt::BlankCursor)
            return false;
        QWidget* under = top->childAt(widget->mapTo(top, widget->rect().center()));
        return (under ? under : top)->cursor().shape() != Qt::BlankCursor;
    }
};

TEST_F(Journey8FullScreenPointer, DISABLED_ThePointerHidesWhenIdleAndReturnsWithTheMouse) {
    ASSERT_TRUE(openReaderByLink(pagedIssue().id));
    ASSERT_TRUE(press(Qt::Key_F));
    ASSERT_TRUE(waitUntil([this] { return window->isFullScreen(); }, u"the window to go full screen on F"_s));
    QWidget* pages = &reader()->stage();
    hover(pages);
    ASSERT_TRUE(pointerShownOver(pages)) << "the pointer is hidden while the mouse just moved";

    // The reader's own idle time runs out: the pointer over the page hides.
    ASSERT_TRUE(waitUntil([&] { return !pointerShownOver(pages); },
                          u"the pointer to hide over the idle full-screen reader"_s, 10000));
    hover(pages, pages->rect().center() + QPoint(40, 30));
    EXPECT_TRUE(
        waitUntil([&] { return pointerShownOver(pages); }, u"a mouse move to show the pointer again"_s));
}

} // namespace
