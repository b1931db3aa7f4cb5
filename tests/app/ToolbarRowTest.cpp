// The toolbar row as a screen reader and the keyboard meet it, and where it
// puts its controls.
#include "ShellFixture.h"
#include "app/window/AccountBadge.h"
#include "app/window/MainToolbar.h"
#include "app/window/ToolbarSearch.h"
#include "components/ButtonStyles.h"

#include <QAccessible>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Each test starts with a signed-in account and a toolbar that is shown, 1000 px wide and as high
// as its own size hint, so geometry can be read straight away. The wait for the bell matters: it
// appears only after events have run, and until then neither the tab order nor the positions
// include it.
class ToolbarRowTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        toolbar = std::make_unique<MainToolbar>(*state);
        toolbar->resize(1000, toolbar->sizeHint().height());
        toolbar->show();
        signIn();
        ASSERT_TRUE(test::waitUntil([&] { return toolbar->bell()->isVisible(); }, "the bell shown"));
    }
    // The toolbar was built on the base fixture's state, so it has to go before the base takes
    // that down.
    void TearDown() override {
        toolbar.reset();
        ShellFixture::TearDown();
    }
    std::unique_ptr<MainToolbar> toolbar;
};

TEST_F(ToolbarRowTest, IsAnnouncedAsAToolBar) {
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(toolbar.get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ToolBar);
}

TEST_F(ToolbarRowTest, TabWalksItsControlsInReadingOrder) {
    toolbar->backButton()->setEnabled(true);
    const QList<QWidget*> order = {toolbar->backButton(), toolbar->searchField(), toolbar->bell(),
                                   toolbar->accountBadge()};
    for (QWidget* w : order)
        ASSERT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->metaObject()->className();
    // Four controls give three pairs to compare. The focus chain also holds widgets that take no
    // Tab, so these are skipped. The chain is a ring, and the loop above has shown that the
    // starting control takes Tab, so the inner walk ends there at the latest.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << "after " << order[i]->metaObject()->className();
    }
}

// The row keeps the measures the window was designed with: 12 px around a
// 32 px line, 6 px between items, the field centred on the line.
TEST_F(ToolbarRowTest, KeepsItsMargins) {
    EXPECT_EQ(toolbar->sizeHint().height(), 56);
    EXPECT_EQ(toolbar->backButton()->geometry(), QRect(12, 12, 32, 32));
    // QRect::right() is the last pixel inside the rectangle, x + width - 1. At 1000 px the badge
    // ends on pixel 987, which leaves 988 to 999, the 12 px margin. For the same reason a 6 px gap
    // is written as + 7 below, and the + 19 stands for 18 free pixels.
    EXPECT_EQ(toolbar->accountBadge()->geometry().right(), toolbar->width() - 13);
    EXPECT_EQ(toolbar->bell()->geometry().right() + 7, toolbar->accountBadge()->x());
    EXPECT_EQ(toolbar->searchField()->geometry().right() + 19, toolbar->bell()->x());
    EXPECT_EQ(toolbar->searchField()->geometry().center().y(),
              toolbar->backButton()->geometry().center().y());
}

} // namespace
