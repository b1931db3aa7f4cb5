#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// What a user does and sees: widgets found by what they show, input sent
// where a user's would go, and waits on what the screen shows.
namespace ludora::journey {

// Waits, letting the program's own timers and replies run, until `done`
// holds; fails naming what was awaited.
::testing::AssertionResult waitUntil(const std::function<bool()>& done, const QString& what,
                                     int timeoutMs = 20000);

// Shown on screen: visible, in a visible window, not squeezed to nothing.
bool isShown(const QWidget* widget);

// The text a widget shows (a label's, a button's, a field's, a TextLabel's), without
// the invisible marks that only set its direction.
QString shownText(const QWidget* widget);

// The first shown widget (in the top-level windows, newest first, or below
// `root`) whose accessible name or shown text is `nameOrText`.
QWidget* findShown(const QString& nameOrText, QWidget* root = nullptr);
// The first shown widget that `match` accepts.
QWidget* findShownWhere(const std::function<bool(QWidget*)>& match, QWidget* root = nullptr);
// The first shown widget of type T named or showing `nameOrText`.
template <class T> T* findShownOf(const QString& nameOrText, QWidget* root = nullptr) {
    return qobject_cast<T*>(findShownWhere(
        [&](QWidget* w) {
            return qobject_cast<T*>(w) && (w->accessibleName() == nameOrText || shownText(w) == nameOrText);
        },
        root));
}
// Every shown widget below `root` (or in every window) whose shown text or
// accessible name contains `part`.
QList<QWidget*> findAllShownContaining(const QString& part, QWidget* root = nullptr);
// Waits until such a widget shows and returns it (null after a failure).
QWidget* waitForShown(const QString& nameOrText, QWidget* root = nullptr, int timeoutMs = 20000);

// The window that is shown on top: an open popup, else the active window.
QWidget* topWindow();

// The mouse, at a point of `widget` (its centre by default): the events go
// to the window under it, which hands them to the widget under the point,
// as a user's click would. A control that slides in is clicked once it is
// still and under the point (up to 5 s); fails when another widget covers it.
::testing::AssertionResult click(QWidget* widget, QPoint at = QPoint(-1, -1),
                                 Qt::MouseButton button = Qt::LeftButton);
// Moves the pointer over `widget` (to a point of it, its centre by default).
void hover(QWidget* widget, QPoint at = QPoint(-1, -1));
// Turns the wheel over the scroll area that holds `widget` until the
// widget is wholly in view.
::testing::AssertionResult scrollIntoView(QWidget* widget);
// One notch of the wheel (negative: towards the user) over `widget`.
void wheel(QWidget* widget, int notches, QPoint at = QPoint(-1, -1));

// Chooses `item` in the popup menu that `open` (a click, a key) brings up,
// whether the menu runs its own event loop or not, as a user's click on the
// item would.
::testing::AssertionResult chooseInMenu(const std::function<::testing::AssertionResult()>& open,
                                        const QString& item);

// The items a painted view (a grid, a list) tells screen readers about:
// their names and where they are on screen.
struct ShownItem {
    QString name;
    QString description;
    QRect globalRect;
};
QList<ShownItem> accessibleItems(QWidget* view);
// Clicks the item of `view` whose name is `name`.
::testing::AssertionResult clickItem(QWidget* view, const QString& name);

// The keyboard: keys go to the focused widget (or the open popup), as they
// do when a user types.
::testing::AssertionResult press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
::testing::AssertionResult type(const QString& text);

// What a desktop's window manager does and the offscreen platform does not:
// when an active window of ours closes, the window it belonged to (else the
// main window) becomes active again; a click in a window activates it.
class WindowManagerStandIn final : public QObject {
public:
    explicit WindowManagerStandIn(QWidget* mainWindow);
    ~WindowManagerStandIn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_main;
};

// A short description of a widget for failure messages: its class, object
// name, accessible name and text.
QString describe(const QObject* object);
// The focused widget, described.
QString focusDescription();

} // namespace ludora::journey
