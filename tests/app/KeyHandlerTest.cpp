// Esc goes back one page in the main window, and only there.
#include "app/window/KeyHandler.h"
#include "ShellFixture.h"
#include "app/window/SheetHost.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Each test starts with two club pages on the stack, so a size of 2 afterwards means that Esc did
// not reach the page navigation.
class KeyHandlerTest : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new QLineEdit;
        button = new QPushButton(u"x"_s);
        layout->addWidget(field);
        layout->addWidget(button);
        keys = std::make_unique<KeyHandler>(*state, window.get());
        window->show();
        window->activateWindow();
        // A widget gets real keyboard focus only in the active window, and the tests depend on
        // which widget has it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        state->push(Route::club(1));
        state->push(Route::club(2));
    }
    void TearDown() override {
        // The handler was given the window's pointer, so it goes first.
        keys.reset();
        window.reset();
        ShellFixture::TearDown();
    }
    // Focus moves to the target before the key is sent, so the focused widget and the receiver are
    // the same one.
    void pressEsc(QWidget* target) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<KeyHandler> keys;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
};

} // namespace

// The stack goes from 2 to 1 to 0, one page for each press, and the third press finds nothing to
// pop.
TEST_F(KeyHandlerTest, PopsOnePageAndConsumesTheKey) {
    pressEsc(button);
    EXPECT_EQ(state->currentStack().size(), 1);
    pressEsc(button);
    EXPECT_TRUE(state->currentStack().isEmpty());
    pressEsc(button); // a root page: passed on, nothing happens
    EXPECT_TRUE(state->currentStack().isEmpty());
}

TEST_F(KeyHandlerTest, OtherKeysAreUntouched) {
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Backspace);
    QTest::keyClick(button, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(state->currentStack().size(), 2);
}

TEST_F(KeyHandlerTest, TextFieldsKeepTheirEsc) {
    field->setText(u"typing"_s);
    pressEsc(field);
    EXPECT_EQ(state->currentStack().size(), 2);
}

TEST_F(KeyHandlerTest, TheReaderKeepsItsEsc) {
    state->openReader(4, 1, -1);
    pressEsc(button);
    EXPECT_TRUE(state->reader()); // the reader handles its own Esc
    EXPECT_EQ(state->currentStack().size(), 2);
}

TEST_F(KeyHandlerTest, SheetsKeepTheirEsc) {
    bool closed = false;
    auto* sheet = new SheetHost(window.get(), u"Sign in"_s, new QWidget, [&] { closed = true; });
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(closed); // the sheet closed itself
    // One press has one effect: the sheet closed and both pages stayed.
    EXPECT_EQ(state->currentStack().size(), 2);
    delete sheet;
}

TEST_F(KeyHandlerTest, OtherWindowsKeepTheirEsc) {
    // It has no parent, so it is a top-level window of its own and not part of the window the
    // handler was built with.
    QWidget settings;
    auto* inside = new QPushButton(u"y"_s, &settings);
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    pressEsc(inside);
    EXPECT_EQ(state->currentStack().size(), 2);
}

// Walks through everything that comes before full screen: pages, a text field, the reader and a
// sheet. Only when none of them applies does Esc leave full screen.
TEST_F(KeyHandlerTest, EscLeavesFullScreenOnlyWhereItWouldPassTheKeyOn) {
    // Both flags are set so that the end of the test can tell leaving full screen from resetting
    // the window state altogether.
    window->setWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
    pressEsc(button); // pages go first
    pressEsc(button);
    EXPECT_TRUE(state->currentStack().isEmpty());
    EXPECT_TRUE(window->isFullScreen());

    // The stack is empty from here on, so what keeps the window in full screen is the field, then
    // the reader, then the sheet, and no longer a page to pop.
    field->setText(u"typing"_s);
    pressEsc(field);
    EXPECT_TRUE(window->isFullScreen());
    state->openReader(4, 1, -1);
    pressEsc(button);
    EXPECT_TRUE(window->isFullScreen()); // the reader's own Esc order holds
    state->closeReader();
    bool closed = false;
    auto* sheet = new SheetHost(window.get(), u"Sign in"_s, new QWidget, [&] { closed = true; });
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window->isFullScreen());
    delete sheet;

    pressEsc(button);
    // Comparing the whole state, not just isFullScreen(), shows that the maximized flag survived.
    EXPECT_EQ(window->windowState(), Qt::WindowMaximized); // as it was before
    // With no page and no full screen left, another Esc changes nothing.
    pressEsc(button);
    EXPECT_EQ(window->windowState(), Qt::WindowMaximized);
}
