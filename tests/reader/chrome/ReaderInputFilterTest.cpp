// Real key, mouse and wheel events in a window with a menu bar: the reader
// takes its keys before the menus' shortcuts, leaves the rest to them, and
// leaves typing and sheets alone.
#include "reader/views/chrome/ReaderInputFilter.h"
#include "ChromeFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// A column the pointer can be over.
struct ColumnWidget final : QWidget, ReaderColumnPort {
    using QWidget::QWidget;
    // The geometry answers come from the widget's real size, while the page and scroll answers are
    // fixed: these tests only need something the pointer can be over.
    double viewWidth() const override { return width(); }
    QSet<int> livePages() const override { return {}; }
    void relayout() override {}
    double visibleTop() const override { return 0; }
    double visibleHeight() const override { return height(); }
    double documentHeight() const override { return height(); }
    int rowAt(double) const override { return 0; }
    double topOf(int) const override { return 0; }
    void scrollToOffset(double, bool) override {}
};

// Builds a real window whose menu shortcuts partly overlap the reader's keys, with a text field, a
// reader widget and a column stacked below. The menu actions only note their names in `triggered`,
// so a test can tell who got a key. The filter is not installed until a test calls openHere().
class InputFilter : public test::ChromeFixture {
protected:
    void SetUp() override {
        ChromeFixture::SetUp();
        main = std::make_unique<QMainWindow>();
        QMenu* menu = main->menuBar()->addMenu(u"&Go"_s);
        const auto add = [&](const QString& name, const QKeySequence& keys) {
            QAction* action = menu->addAction(name);
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            // The name is captured by value because the reference passed to `add` is gone by the
            // time the action fires. The action is also the context object, so the connection ends
            // with it.
            QObject::connect(action, &QAction::triggered, action, [this, name] { triggered << name; });
        };
        add(u"Search"_s, QKeySequence(Qt::CTRL | Qt::Key_F));
        add(u"Close"_s, QKeySequence(Qt::CTRL | Qt::Key_W));
        add(u"Full Screen"_s, QKeySequence(Qt::Key_F11));
        add(u"Zoom"_s, QKeySequence(Qt::CTRL | Qt::Key_Equal));
        add(u"Spreads"_s, QKeySequence(Qt::Key_D));
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        reader = new QWidget;
        // A plain QWidget takes no focus by default, and the keys are meant to arrive at a focused
        // reader.
        reader->setFocusPolicy(Qt::StrongFocus);
        field = new QLineEdit;
        columnWidget = new ColumnWidget;
        columnWidget->setMinimumSize(300, 300);
        layout->addWidget(field);
        layout->addWidget(reader);
        layout->addWidget(columnWidget);
        // The window now owns the central widget and everything in its layout. The raw pointers to
        // the reader, field and column are therefore valid only until `main` is reset.
        main->setCentralWidget(central);
        main->resize(800, 600);
        main->show();
        main->activateWindow();
        // Window shortcuts and focus need an active window. If activation fails, the fatal
        // assertion leaves SetUp and googletest skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        reader->setFocus();
    }
    void TearDown() override {
        // The filter goes first, since it was given the reader widget that `main` owns and a model
        // opened through the fixture. The base fixture is torn down last.
        filter.reset();
        main.reset();
        ChromeFixture::TearDown();
    }

    ReaderModel& openHere() {
        ReaderModel& model = openColumn(issueOf(1));
        // The filter needs a model and the reader widget, so this can only run after SetUp; the
        // fixture keeps it alive until TearDown.
        filter = std::make_unique<ReaderInputFilter>(model, reader);
        return model;
    }

    std::unique_ptr<QMainWindow> main;
    QWidget* reader = nullptr;
    QLineEdit* field = nullptr;
    ColumnWidget* columnWidget = nullptr;
    std::unique_ptr<ReaderInputFilter> filter;
    QStringList triggered;
};

TEST_F(InputFilter, TheReaderBeatsTheMenusToItsKeys) {
    ReaderModel& model = openHere();
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // A null name means that the reader must take the key and no action may fire.
        const char* menu; // the action that must fire, or none
        std::function<bool()> reader;
    };
    // The rows share one model and run in order, so each starts from the state the earlier ones
    // left. For Close and Spreads the menu gets the key, and as its actions only record names, the
    // model must be found still started and with spreads on: the reader did not act as well.
    const std::vector<Case> cases{
        {Qt::Key_F, Qt::ControlModifier, nullptr, [&] { return model.findOpen(); }},
        {Qt::Key_F11, Qt::NoModifier, nullptr, [&] { return window.full; }},
        {Qt::Key_Equal, Qt::ControlModifier, nullptr, [&] { return model.columnMax() == 1200; }},
        {Qt::Key_W, Qt::ControlModifier, "Close", [&] { return model.started(); }},
        {Qt::Key_D, Qt::NoModifier, "Spreads", [&] { return model.spreadsOn(); }},
        {Qt::Key_T, Qt::NoModifier, nullptr, [&] { return !model.showRail(); }},
        {Qt::Key_Space, Qt::NoModifier, nullptr, [&] { return column.top == 680; }},
    };
    for (const Case& c : cases) {
        // Cleared for each key, so that the exact list comparison below also catches an action
        // that fired twice.
        triggered.clear();
        // `reader` here is the fixture's widget; the member of the same name in Case is the check
        // called at the end of the loop.
        QTest::keyClick(reader, Qt::Key(c.key), c.modifiers);
        if (c.menu)
            EXPECT_EQ(triggered, QStringList{QString::fromLatin1(c.menu)}) << c.key;
        else
            EXPECT_TRUE(triggered.isEmpty())
                << c.key << " reached the menu: " << triggered.join(u',').toStdString();
        EXPECT_TRUE(c.reader()) << c.key;
    }
}

TEST_F(InputFilter, TypingAndSheetsAreLeftAlone) {
    ReaderModel& model = openHere();
    field->setFocus();
    // T is one of the reader's own keys, as the table above shows by the rail going away. Typed
    // into the field, both letters must arrive as text and leave the paging and the rail
    // unchanged.
    QTest::keyClicks(field, u"mt"_s);
    EXPECT_EQ(field->text(), u"mt"_s);
    EXPECT_FALSE(model.paged());
    EXPECT_TRUE(model.showRail());

    reader->setFocus();
    QDialog sheet(main.get());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    // QTest hands the key straight to the reader widget, sheet or no sheet, so the filter has to
    // notice the open sheet for itself.
    QTest::keyClick(reader, Qt::Key_T);
    EXPECT_TRUE(model.showRail()) << "not while a sheet is open";
    // The sheet is modal to the main window, which has to become active and take keys again below.
    sheet.hide();

    // Another window of the program.
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_T);
    EXPECT_TRUE(model.showRail()) << "only the reader's window counts";

    // The same key now works, which shows that the refusals above came from the sheet and the
    // other window and not from a dead key.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    reader->setFocus();
    QTest::keyClick(reader, Qt::Key_T);
    EXPECT_FALSE(model.showRail());
    // The rail is already hidden at this point. Had the stopped reader taken T, the toggle would
    // have shown it again.
    model.stop();
    QTest::keyClick(reader, Qt::Key_T);
    EXPECT_FALSE(model.showRail()) << "a stopped reader takes no keys";
}

TEST_F(InputFilter, WheelOverTheColumnPutsTheChromeAway) {
    ReaderModel& model = openHere();
    // ColumnWidget is both a QWidget and a ReaderColumnPort, so the one object is passed for both
    // parameters.
    model.setColumn(columnWidget, columnWidget);
    advance(100);
    // The event goes to the window handle, where a platform event would arrive, and Qt passes it
    // on to the widget under the position. That is why the point is mapped into the main window's
    // coordinates first. An angle of -120 is one notch of an ordinary wheel.
    const auto wheel = [&](QWidget* over, int angle) {
        const QPointF local = over->mapTo(main.get(), QPointF(over->rect().center()));
        const QPointF global = main->mapToGlobal(local);
        QWheelEvent event(local, global, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(main->windowHandle(), &event);
    };
    // The chrome is shown first, so the wheel over the field has something it must leave alone
    // before the same wheel over the column hides it.
    model.setChrome(true);
    wheel(field, -120);
    EXPECT_TRUE(model.chrome()) << "not over the column";
    wheel(columnWidget, -120);
    EXPECT_FALSE(model.chrome());
    EXPECT_EQ(model.lastInputMs(), clock.monotonicMs());

    // A press stops the countdown; a move brings the chrome back.
    model.reachedEnd(false);
    // Falls back to issue 1 when the opened one has no next, so the countdown gets a positive id
    // either way.
    model.startCountdown(model.chapter()->next > 0 ? model.chapter()->next : 1);
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, main->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(main->windowHandle(), &press);
    EXPECT_EQ(model.countdown(), 0);
    // Hidden by hand, so that only the move that follows can bring it back. That move carries no
    // buttons and is therefore not a drag.
    model.setChrome(false);
    QMouseEvent move(QEvent::MouseMove, at, main->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(main->windowHandle(), &move);
    EXPECT_TRUE(model.chrome());
}

TEST_F(InputFilter, AMoveOverAnyWindowOfOursGivesTheHiddenPointerBack) {
    ReaderModel& model = openHere();
    model.windowFullScreenChanged(true);
    model.showChrome();
    // The pointer hides after a spell without input. 3,600 ms on the fixture's clock must be
    // enough in full screen; the assertion makes sure of it, since the rest would prove nothing
    // with a visible pointer.
    advance(3'600);
    ASSERT_TRUE(model.pointerHidden());
    // The hidden pointer is the whole program's: a window beside the reader
    // shows it again, and leaves the bars as they are.
    QWidget other;
    other.resize(200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // The move is sent to the other window's handle, which is why that window had to be exposed
    // first. Contrast the test above, where a move in the reader's own window brings the chrome
    // back as well.
    QTest::mouseMove(other.windowHandle(), QPoint(50, 50));
    EXPECT_FALSE(model.pointerHidden());
    EXPECT_FALSE(model.chrome());
}

TEST(ControlKeys, AFocusedControlKeepsItsKeys) {
    QWidget plain;
    QWidget control;
    // The dynamic property is the only difference between the two widgets, so it alone decides
    // that Space and Return stay with a focused control.
    control.setProperty("ludoraReaderControl", true);
    EXPECT_FALSE(ReaderInputFilter::controlKeeps(&plain, Qt::Key_Space));
    EXPECT_TRUE(ReaderInputFilter::controlKeeps(&control, Qt::Key_Space));
    EXPECT_TRUE(ReaderInputFilter::controlKeeps(&control, Qt::Key_Return));
    EXPECT_FALSE(ReaderInputFilter::controlKeeps(&control, Qt::Key_Right)) << "a button leaves the arrows";
    EXPECT_FALSE(ReaderInputFilter::controlKeeps(&control, Qt::Key_Escape));
    QLineEdit readOnly;
    // A read-only field can hold the focus but takes no typing, so it must not count as editing.
    readOnly.setReadOnly(true);
    EXPECT_FALSE(ReaderInputFilter::editingText(&readOnly));
    QLineEdit typing;
    EXPECT_TRUE(ReaderInputFilter::editingText(&typing));
}

} // namespace
