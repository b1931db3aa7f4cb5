// The program-wide keyboard habits: Return presses the focused button, a
// control that hides itself keeps the focus in its place, and tab stops in
// reading order.
#include "components/KeyboardNavigation.h"
#include "../support/TestSupport.h"
#include "components/ButtonStyles.h"
#include "components/Chip.h"
#include "components/Palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

class KeyboardNavigationTest : public ::testing::Test {
protected:
    void SetUp() override { installKeyboardNavigation(); }
    static void showActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

} // namespace

TEST_F(KeyboardNavigationTest, ReturnAndEnterPressTheFocusedButtonAsSpaceDoes) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* toggle = new PillButton(u"Toggle"_s);
    toggle->setCheckable(true);
    auto* tool = new QToolButton;
    tool->setText(u"Tool"_s);
    tool->setFocusPolicy(Qt::StrongFocus);
    struct Case {
        const char* name;
        QAbstractButton* button;
    };
    const QList<Case> cases = {{"pill button", new PillButton(u"Pill"_s)},
                               {"chip", new Chip(u"Chip"_s, std::nullopt, false, [] {})},
                               {"checkable", toggle},
                               {"tool button", tool},
                               {"plain push button", new QPushButton(u"Push"_s)}};
    for (const Case& c : cases)
        layout->addWidget(c.button);
    showActive(&window);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy clicks(c.button, &QAbstractButton::clicked);
        c.button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.button, Qt::Key_Return);
        EXPECT_EQ(clicks.size(), 1);
        QTest::keyClick(c.button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicks.size(), 2);
        QTest::keyClick(c.button, Qt::Key_Space);
        EXPECT_EQ(clicks.size(), 3) << "Space as before";
        QTest::keyClick(c.button, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(c.button, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(clicks.size(), 3) << "a modified Return is not a press";
        QTest::keyPress(c.button, Qt::Key_Return);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
        QApplication::sendEvent(c.button, &repeat);
        QTest::keyRelease(c.button, Qt::Key_Return);
        EXPECT_EQ(clicks.size(), 4) << "a held key presses once";
    }
    EXPECT_FALSE(toggle->isChecked()); // pressed four times
}

TEST_F(KeyboardNavigationTest, DefaultActionsKeepTheirMeaning) {
    // A dialog: Return in its field presses the default button; on another
    // focused button it presses that one.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit;
    auto* other = new PillButton(u"Other"_s);
    auto* save = new QPushButton(u"Save"_s);
    save->setDefault(true);
    auto* check = new QCheckBox(u"Remember"_s);
    layout->addWidget(check);
    layout->addWidget(field);
    layout->addWidget(other);
    layout->addWidget(save);
    showActive(&dialog);
    QSignalSpy saved(save, &QAbstractButton::clicked);
    QSignalSpy others(other, &QAbstractButton::clicked);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saved.size(), 1);
    other->setFocus(Qt::TabFocusReason);
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(others.size(), 1);
    EXPECT_EQ(saved.size(), 1);
    // A check box keeps Return for the default, as Qt's dialogs do.
    check->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(saved.size(), 2);
    dialog.hide();

    // A shortcut bound to Return (the end card's "Next issue") comes first.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* back = new PillButton(u"Back"_s);
    row->addWidget(back);
    int next = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Return), &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&next] { ++next; });
    showActive(&window);
    QSignalSpy backs(back, &QAbstractButton::clicked);
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(backs.size(), 0);
}

TEST_F(KeyboardNavigationTest, AControlThatHidesItselfKeepsTheFocusInItsPlace) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new PillButton(u"First row"_s);
    auto* panel = new QWidget;
    auto* inner = new QVBoxLayout(panel);
    auto* older = new PillButton(u"Older comments"_s);
    auto* post = new PillButton(u"Post"_s);
    inner->addWidget(older);
    inner->addWidget(post);
    layout->addWidget(first);
    layout->addWidget(panel);
    showActive(&window);

    older->setFocus(Qt::TabFocusReason);
    older->hide(); // while it loads
    EXPECT_NE(QApplication::focusWidget(), first);
    EXPECT_NE(QApplication::focusWidget(), post);
    EXPECT_EQ(QApplication::focusWidget(), panel);
    older->show(); // loaded
    EXPECT_EQ(QApplication::focusWidget(), older);

    older->hide();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), post) << "Tab goes on from where the user was";
    older->show();
    EXPECT_EQ(QApplication::focusWidget(), post) << "the user has moved on";

    // A row that hides with its button: the focus waits beside it and comes
    // back to the button.
    post->setFocus(Qt::TabFocusReason);
    panel->hide();
    EXPECT_EQ(QApplication::focusWidget(), &window);
    panel->show();
    EXPECT_EQ(QApplication::focusWidget(), post);
}

TEST(TabStopsInReadingOrder, TopToBottomThenLeftToRight) {
    // Made in a scrambled order; rows whose stops differ a little in height.
    QWidget page;
    page.resize(400, 300);
    struct Place {
        const char* name;
        QRect box;
    };
    const QList<Place> places = {{"row2-right", {300, 100, 60, 28}}, {"row1-right", {300, 10, 60, 36}},
                                 {"row3", {10, 200, 60, 28}},        {"row1-left", {10, 14, 60, 28}},
                                 {"row2-left", {10, 104, 60, 20}},   {"row1-middle", {150, 12, 60, 28}}};
    for (const Place& place : places) {
        auto* button = new PillButton(QString::fromLatin1(place.name), {}, &page);
        button->setObjectName(QString::fromLatin1(place.name));
        button->setGeometry(place.box);
    }
    auto* hidden = new PillButton(u"hidden"_s, {}, &page);
    hidden->setGeometry(0, 0, 10, 10);
    hidden->hide();
    page.show();
    QStringList order;
    for (QWidget* stop : tabStopsInReadingOrder(&page))
        order.append(stop->objectName());
    EXPECT_EQ(order, QStringList({u"row1-left"_s, u"row1-middle"_s, u"row1-right"_s, u"row2-left"_s,
                                  u"row2-right"_s, u"row3"_s}));
}

// The ring of a focused control must stand apart from the control itself: a
// chosen chip is edged in the accent and a prominent pill filled with it, so
// an accent ring would only thicken the edge and Tab would seem to land
// nowhere.
TEST_F(KeyboardNavigationTest, AFocusRingStandsApartFromTheControlsOwnEdge) {
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        int inset = 1;
        // Where the control's own edge is: its stroke, or the fill of a
        // pill that has none.
        int edge = 0;
    };
    const QList<Case> cases = {
        {"chip", [] { return new Chip(u"Chip"_s, std::nullopt, false, [] {}); }},
        {"chosen chip", [] { return new Chip(u"Chip"_s, std::nullopt, true, [] {}); }},
        {"pill", [] { return new PillButton(u"Pill"_s); }},
        {"prominent pill",
         [] { return new PillButton(u"Start reading"_s, PillButtonStyle{.prominent = true}); }, 3, 6},
    };
    for (const QString& appearance : {u"light"_s, u"dark"_s})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(appearance.toStdString());
            applyAppearance(appearance);
            QWidget window;
            auto* layout = new QHBoxLayout(&window);
            auto* before = new PillButton(u"Before"_s);
            QWidget* control = c.make();
            layout->addWidget(before);
            layout->addWidget(control);
            showActive(&window);
            before->setFocus(Qt::TabFocusReason);
            const QImage plain = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            const QImage focused = control->grab().toImage();
            // Where the ring runs, just inside the left edge (set in further on
            // a prominent pill), halfway down.
            const QPoint ring(c.inset, plain.height() / 2);
            EXPECT_GT(distance(focused.pixelColor(ring), plain.pixelColor(ring)), 50) << "the ring shows";
            EXPECT_GT(distance(focused.pixelColor(ring), plain.pixelColor(c.edge, ring.y())), 50)
                << "the ring is told apart from the control's edge";
        }
    applyAppearance(u"dark"_s);
}
