/*
 * Drives the program's widgets as a hand on mouse and keyboard would, and reads back what they
 * show. Searches go through collect, which keeps the widgets that isShown accepts and the caller's
 * test matches. Waiting rests on waitUntil, which runs the event loop between looks, so timers and
 * animations go on meanwhile; click, waitForShown and chooseInMenu build on it. Mouse input goes
 * to the native window in window coordinates, while keys go straight to the widget keyTarget
 * picks. While a WindowManagerStandIn lives, it passes activation on as windows are pressed or
 * hidden.
 */
#include "JourneyHelpers.h"
#include "../support/TestSupport.h"

#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ludora::journey {

::testing::AssertionResult waitUntil(const std::function<bool()>& done, const QString& what, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is looked at before the clock, so it is tried at least once even with a
    // timeout of 0, and one that comes true during the last sleep still counts as success.
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs)
            return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what.toStdString()
                                                 << "; the focus is on " << focusDescription().toStdString();
        QTest::qWait(20); // the poll step of a wait on a condition
    }
    return ::testing::AssertionSuccess();
}

// Null counts as not shown, and so does a widget a layout has squeezed to no width or height
// although Qt calls it visible. Being covered or scrolled out of view is not looked at here; click
// finds out about the first, scrollIntoView about the second.
bool isShown(const QWidget* widget) {
    return widget && widget->isVisible() && widget->window()->isVisible() && widget->width() > 0 &&
           widget->height() > 0;
}

namespace {

QString widgetText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (const auto* label = qobject_cast<const TextLabel*>(widget))
        return label->text();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->toPlainText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText();
    // Other kinds of widget have no text here, so a search can find them by their accessible name
    // alone.
    return {};
}

} // namespace

QString shownText(const QWidget* widget) {
    // As a user sees it: the marks that only set the direction are invisible.
    return withoutBidiControls(widgetText(widget));
}

namespace {

QList<QWidget*> windowsNewestFirst() {
    QList<QWidget*> windows;
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget* w : all) {
        if (w->isVisible())
            windows.prepend(w);
    }
    // The open popup and the active window are what the user looks at first.
    if (QWidget* active = QApplication::activeWindow()) {
        // Taken out before it is put in front, so a window is listed once. The popup comes second
        // and so ends up first: from A, B, C and P, with B active and P the popup, the list goes
        // P, C, B, A, then B, P, C, A, then P, B, C, A.
        windows.removeAll(active);
        windows.prepend(active);
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        windows.removeAll(popup);
        windows.prepend(popup);
    }
    return windows;
}

// Without a root the visible windows are searched in the order above, so with firstOnly a match in
// an open popup wins over one in the window behind it. The root itself is a candidate too, ahead
// of its descendants.
template <class Match> QList<QWidget*> collect(QWidget* root, Match match, bool firstOnly) {
    QList<QWidget*> found;
    const QList<QWidget*> roots = root ? QList<QWidget*>{root} : windowsNewestFirst();
    for (QWidget* r : roots) {
        QList<QWidget*> candidates{r};
        candidates += r->findChildren<QWidget*>();
        for (QWidget* w : candidates) {
            if (isShown(w) && match(w)) {
                found.append(w);
                if (firstOnly)
                    return found;
            }
        }
    }
    return found;
}

QPoint pointIn(const QWidget* widget, QPoint at) {
    // The point (-1, -1) stands for the middle: in a widget of 100 by 30 that is (49, 14), as
    // QRect rounds down.
    return at == QPoint(-1, -1) ? widget->rect().center() : at;
}

} // namespace

QWidget* findShown(const QString& nameOrText, QWidget* root) {
    // The whole name or the whole shown text must be equal, case included; a part is enough only
    // for findAllShownContaining.
    const QList<QWidget*> found = collect(
        root, [&](QWidget* w) { return w->accessibleName() == nameOrText || shownText(w) == nameOrText; },
        true);
    return found.isEmpty() ? nullptr : found.first();
}

QWidget* findShownWhere(const std::function<bool(QWidget*)>& match, QWidget* root) {
    const QList<QWidget*> found = collect(root, match, true);
    return found.isEmpty() ? nullptr : found.first();
}

QList<QWidget*> findAllShownContaining(const QString& part, QWidget* root) {
    return collect(
        root, [&](QWidget* w) { return w->accessibleName().contains(part) || shownText(w).contains(part); },
        false);
}

QWidget* waitForShown(const QString& nameOrText, QWidget* root, int timeoutMs) {
    QWidget* found = nullptr;
    const auto shown = waitUntil(
        [&] {
            found = findShown(nameOrText, root);
            return found != nullptr;
        },
        u"\"%1\" to show"_s.arg(nameOrText), timeoutMs);
    // A timeout is recorded as a test failure right here, and the caller then gets null.
    EXPECT_TRUE(shown);
    return found;
}

QWidget* topWindow() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeWindow();
}

namespace {

// The widget a click at `point` of `top` reaches.
QWidget* widgetUnder(QWidget* top, QPoint point) {
    // childAt gives null where the point hits the window's own background or lies outside it, and
    // it passes over children transparent for the mouse, as a real click does.
    QWidget* under = top->childAt(point);
    return under ? under : top;
}

QString placeOf(const QWidget* widget) {
    QString chain;
    // Each position is relative to the next widget in the chain; the window itself is left out.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QRect g = w->geometry();
        chain += u"%1 at %2,%3 %4x%5%6; "_s.arg(describe(w))
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(w->testAttribute(Qt::WA_TransparentForMouseEvents) ? u" (transparent)"_s : u""_s);
    }
    return chain;
}

} // namespace

::testing::AssertionResult click(QWidget* widget, QPoint at, Qt::MouseButton button) {
    if (!isShown(widget))
        return ::testing::AssertionFailure()
               << "cannot click " << describe(widget).toStdString() << ": it is not shown";
    QWidget* top = widget->window();
    const QPoint local = pointIn(widget, at);
    // A control sliding in is clicked once it is there and still, as a user
    // would.
    QPoint before(-100000, -100000);
    // The impossible start value of `before` makes the first look fail, so success takes two looks
    // in a row at the same place. A child of the widget under the pointer counts as the widget,
    // such as a label inside a button.
    const auto reached = waitUntil(
        [&] {
            const QPoint now = widget->mapTo(top, local);
            const bool still = now == before;
            before = now;
            QWidget* under = widgetUnder(top, now);
            return still && (under == widget || widget->isAncestorOf(under));
        },
        u"the pointer to reach %1"_s.arg(describe(widget)), 5000);
    // ...and at rest: a control still sliding moves between the press and
    // the release, and the click is lost.
    QPoint point = widget->mapTo(top, local);
    int still = 0;
    QElapsedTimer settling;
    settling.start();
    while (reached && still < 3 && settling.elapsed() < 5000) {
        QTest::qWait(30); // rest shows only over time: three looks 30 ms apart
        const QPoint now = widget->mapTo(top, local);
        // One move starts the count again: with x at 40, then 44, 44, 44, 44, it goes 0, 1, 2, 3
        // and the loop ends. After five seconds the last place seen is used.
        still = now == point ? still + 1 : 0;
        point = now;
    }
    if (!reached)
        return ::testing::AssertionFailure()
               << "cannot click " << describe(widget).toStdString() << ": "
               << describe(widgetUnder(top, point)).toStdString() << " is under the point; the widget is "
               << placeOf(widget).toStdString();
    // Sent to the window and not to the widget, so that Qt itself picks the receiver from the
    // point and an overlay would get the click as it does for a user.
    QWindow* window = top->windowHandle();
    QTest::mouseMove(window, point);
    QTest::mousePress(window, button, Qt::NoModifier, point);
    QTest::mouseRelease(window, button, Qt::NoModifier, point);
    return ::testing::AssertionSuccess();
}

// The pointer comes from one pixel to the left, or from the right at the window's left edge: x 0
// is reached from 1, since -1 would lie outside the window.
void hover(QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    const QPoint point = widget->mapTo(top, pointIn(widget, at));
    // Qt drops a move to where the pointer already is; a hand on the mouse
    // always moves it a little on the way.
    QTest::mouseMove(top->windowHandle(), point + QPoint(point.x() > 0 ? -1 : 1, 0));
    QTest::mouseMove(top->windowHandle(), point);
}

namespace {
QWidget* widgetUnder(QWidget* top, QPoint point);
} // namespace

::testing::AssertionResult scrollIntoView(QWidget* widget) {
    QAbstractScrollArea* area = nullptr;
    // The search starts at the parent, so a widget that scrolls by itself is brought into view in
    // the area around it. With no such area there is nothing to scroll, which is a success.
    for (QWidget* w = widget->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(w);
    if (!area)
        return ::testing::AssertionSuccess();
    QWidget* viewport = area->viewport();
    for (int i = 0; i < 200; ++i) {
        // Measured afresh after each notch, in the viewport's coordinates. The whole widget has to
        // fit in the view, not just a part of it.
        const QRect inView(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        if (viewport->rect().contains(inView))
            return ::testing::AssertionSuccess();
        // A top above the view, say at -40, turns the wheel up by one notch; otherwise it turns
        // down. The events are drained afterwards so that the next measure sees the scrolled
        // position.
        wheel(viewport, inView.top() < 0 ? 1 : -1);
        test::drainEvents();
    }
    const QRect inView(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    QWidget* top = viewport->window();
    return ::testing::AssertionFailure()
           << "the wheel over " << describe(area).toStdString() << " never brought "
           << describe(widget).toStdString() << " into view: it is at " << inView.y() << ", "
           << inView.height() << " high, in a view " << viewport->height() << " high; under the wheel is "
           << describe(widgetUnder(top, viewport->mapTo(top, viewport->rect().center()))).toStdString();
}

void wheel(QWidget* widget, int notches, QPoint at) {
    QWidget* top = widget->window();
    const QPoint point = widget->mapTo(top, pointIn(widget, at));
    // Qt counts 120 units to a notch, and a positive angle scrolls up: -2 notches give -240, which
    // moves towards the end.
    QWheelEvent event(point, top->mapToGlobal(point), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system: it goes up to the scroll area if the widget
    // under the pointer does not take it.
    // (sendEvent would clear the mark; QTest sends its keys the same way.)
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(top->windowHandle(), &event);
}

::testing::AssertionResult chooseInMenu(const std::function<::testing::AssertionResult()>& open,
                                        const QString& item) {
    bool chosen = false;
    bool gaveUp = false;
    QStringList offered;
    QElapsedTimer shown;
    // Started before the menu opens, because `open` may not return until the menu closes, and then
    // only a timer still runs. Declared after the variables its handler captures by reference, it
    // is destroyed before them.
    QTimer picker;
    picker.setInterval(20);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !isShown(menu) || chosen)
            return;
        // The ten seconds count from the first sight of the menu, not from the call, so a slow
        // opening does not use them up.
        if (!shown.isValid())
            shown.start();
        // A menu that never offers the item is closed, or a menu running
        // its own loop would hold the test for good.
        if (shown.elapsed() > 10000) {
            gaveUp = true;
            picker.stop();
            menu->close();
            return;
        }
        // Rebuilt at each tick, so a failure tells what the menu offered last. A disabled item is
        // listed but not chosen; the picker goes on looking in case it becomes enabled.
        offered.clear();
        for (QAction* action : menu->actions()) {
            offered << action->text() + (action->isEnabled() ? u""_s : u" (disabled)"_s);
            if (action->text() == item && action->isEnabled()) {
                chosen = true;
                picker.stop();
                // Clicked from the event loop the menu runs, not from here.
                const QPoint at = menu->actionGeometry(action).center();
                // click waits in an event loop of its own, which should not run inside the
                // picker's handler. With the menu as context, the call is dropped if the menu is
                // gone by then.
                QTimer::singleShot(0, menu, [menu, at] { (void)click(menu, at); });
                return;
            }
        }
    });
    picker.start();
    const auto opened = open();
    if (!opened)
        return opened;
    // Being chosen is not enough: the click is still to come at that point, and the popup's
    // closing shows that it has landed.
    const auto done = waitUntil([&] { return (chosen || gaveUp) && !QApplication::activePopupWidget(); },
                                u"the menu item \"%1\" to be chosen"_s.arg(item));
    // Asked before `done`, since giving up also ends the wait above with success.
    if (gaveUp)
        return ::testing::AssertionFailure() << "the menu never offered \"" << item.toStdString()
                                             << "\"; it offers " << offered.join(u" | "_s).toStdString();
    if (!done)
        return ::testing::AssertionFailure()
               << "the menu offers " << offered.join(u" | "_s).toStdString() << "; " << done.message();
    return ::testing::AssertionSuccess();
}

QList<ShownItem> accessibleItems(QWidget* view) {
    QList<ShownItem> items;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    if (!face)
        return items;
    // Direct children only, and null ones are skipped. Their rectangles are in screen coordinates,
    // which clickItem maps back into the view.
    for (int i = 0; i < face->childCount(); ++i) {
        if (QAccessibleInterface* child = face->child(i))
            items.append(
                {child->text(QAccessible::Name), child->text(QAccessible::Description), child->rect()});
    }
    return items;
}

::testing::AssertionResult clickItem(QWidget* view, const QString& name) {
    QStringList names;
    for (const ShownItem& item : accessibleItems(view)) {
        if (item.name == name)
            return click(view, view->mapFromGlobal(item.globalRect.center()));
        names << item.name;
    }
    return ::testing::AssertionFailure()
           << describe(view).toStdString() << " has no item \"" << name.toStdString() << "\"; it shows "
           << names.join(u" | "_s).toStdString();
}

namespace {

QWidget* keyTarget() {
    // An open popup takes the keys on a desktop even though the focus widget stays in the window
    // behind it, so it comes first here too.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

} // namespace

::testing::AssertionResult press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = keyTarget();
    if (!target)
        return ::testing::AssertionFailure() << "no widget has the keyboard focus for "
                                             << QKeySequence(key | modifiers).toString().toStdString();
    QTest::keyClick(target, key, modifiers);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult type(const QString& text) {
    // Looked up once for the whole text: the characters all go to this widget, even if one of them
    // moves the focus.
    QWidget* target = keyTarget();
    if (!target)
        return ::testing::AssertionFailure()
               << "no widget has the keyboard focus to type \"" << text.toStdString() << "\"";
    QTest::keyClicks(target, text);
    return ::testing::AssertionSuccess();
}

WindowManagerStandIn::WindowManagerStandIn(QWidget* mainWindow) : m_main(mainWindow) {
    // On the application object the filter sees the events of every window, including those opened
    // later.
    qApp->installEventFilter(this);
}

WindowManagerStandIn::~WindowManagerStandIn() {
    qApp->removeEventFilter(this);
}

bool WindowManagerStandIn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* window = qobject_cast<QWindow*>(watched);
        // Asked for before the press is delivered, as the filter runs first. Returning false lets
        // the press go on to its window.
        if (window && !window->isActive() && window->type() != Qt::Popup && window->type() != Qt::ToolTip)
            window->requestActivate();
        return false;
    }
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType type = widget->windowType();
    if (!widget->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
        return false;
    // Activation goes back to the window the hidden one belongs to, or to the main window if it
    // has no parent. The guarded pointer turns null should that window be deleted before the timer
    // fires.
    QPointer<QWidget> owner = widget->parentWidget() ? widget->parentWidget()->window() : m_main.data();
    // Put off until the hiding is over: if another window has become active by then, it keeps the
    // activation.
    QTimer::singleShot(0, this, [owner] {
        if (owner && owner->isVisible() && !QApplication::activeWindow())
            owner->activateWindow();
    });
    return false;
}

QString describe(const QObject* object) {
    // Lets callers pass a null pointer straight on, as focusDescription does when no widget has
    // the focus.
    if (!object)
        return u"nothing"_s;
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        text += u" #"_s + object->objectName();
    if (const auto* widget = qobject_cast<const QWidget*>(object)) {
        if (!widget->accessibleName().isEmpty())
            text += u" \""_s + widget->accessibleName() + u'"';
        const QString shown = shownText(widget);
        // Text equal to the accessible name is not repeated, and long text is cut to 60
        // characters. A button named Save that shows Save as gives: QPushButton "Save" showing
        // "Save as".
        if (!shown.isEmpty() && shown != widget->accessibleName())
            text += u" showing \""_s + shown.left(60) + u'"';
        if (const QWidget* parent = widget->parentWidget(); parent && widget->accessibleName().isEmpty())
            text += u" in "_s + QString::fromLatin1(parent->metaObject()->className());
    }
    return text;
}

QString focusDescription() {
    return describe(QApplication::focusWidget());
}

} // namespace ludora::journey
