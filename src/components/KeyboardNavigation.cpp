/*
 * One event filter on the application turns Return into Space on the focused button, parks the
 * focus of a control that hides on its parent, and notes whether keys or the pointer came last.
 * Before Tab reaches the focused widget, the filter runs orderTabChains so that visible
 * TabChainOwner widgets relink their stops first. Beside it, tabStopsInReadingOrder derives an
 * order from widget geometry, while chainTabStops and stopBefore edit and search Qt's focus chain.
 * The filter writes g_keyboard and navigationFocusReason reads it.
 */
#include "components/KeyboardNavigation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Changed only by spontaneous events, those from the window system, so events the program sends
// itself do not count as user input.
bool g_keyboard = false;

// Qt's check boxes and radio buttons leave Return to the dialog's default.
bool leavesReturnToTheDialog(const QAbstractButton* button) {
    return qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button);
}

bool isActivationKey(const QKeyEvent* key) {
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Return keeps a
    // modifier and does not match.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// The button Return should press for this event, if any.
QAbstractButton* returnTarget(QObject* receiver) {
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    // An unaccepted key travels up through the parents and meets the filter again at each one;
    // requiring the focus widget keeps a parent button from being pressed for its child.
    if (!button || button != QApplication::focusWidget() || !button->isEnabled() ||
        leavesReturnToTheDialog(button))
        return nullptr;
    // A dialog's push buttons already take Return (default and auto-default).
    if (auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
        return nullptr;
    return button;
}

void pressLikeSpace(QAbstractButton* button) {
    // Handlers of the press may delete the button, so the guard is checked before the release,
    // which is what makes a button click.
    QPointer<QAbstractButton> guard(button);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QCoreApplication::sendEvent(button, &press);
    if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QCoreApplication::sendEvent(button, &release);
}

class NavigationFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->spontaneous())
                g_keyboard = true;
            if (isActivationKey(key)) {
                if (QAbstractButton* button = returnTarget(watched)) {
                    // Repeats of a held Return are swallowed without pressing again, so one long
                    // press gives one click.
                    if (!key->isAutoRepeat())
                        pressLikeSpace(button);
                    return true;
                }
            } else if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                       watched->isWidgetType() && watched == QApplication::focusWidget()) {
                // This runs before the widget handles Tab, so the move already follows the new
                // links.
                orderTabChains(static_cast<QWidget*>(watched)->window());
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            if (event->spontaneous())
                g_keyboard = false;
            break;
        case QEvent::Hide:
            keepFocusOfHidden(watched);
            break;
        case QEvent::Show:
            // Focus goes back only while the parent still holds it; a user who has moved on is not
            // pulled back.
            if (watched == m_hidden && m_keeper && QApplication::focusWidget() == m_keeper) {
                // The record is cleared before setFocus, whose handlers may hide another control
                // and store a new record.
                QWidget* back = m_hiddenFocus;
                m_hidden = nullptr;
                m_hiddenFocus = nullptr;
                m_keeper = nullptr;
                if (isTabStop(back))
                    back->setFocus(navigationFocusReason(back));
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Qt would hand the focus of a control that hides itself to the next stop
    // of the whole window (often the sidebar's first row); it stays where the
    // user was, on the control's parent, and Tab goes on from there.
    void keepFocusOfHidden(QObject* watched) {
        if (!watched->isWidgetType())
            return;
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // Hiding a panel also sends Hide to its children, but isHidden() is true only for widgets
        // hidden themselves. The panel's own event therefore does the work, with the focus on one
        // of its descendants.
        if (!focus || widget->isWindow() || !widget->isHidden() ||
            (focus != widget && !widget->isAncestorOf(focus)))
            return;
        QWidget* parent = widget->parentWidget();
        if (!parent || !parent->isVisible() || !parent->isEnabled())
            return;
        parent->setFocus(Qt::OtherFocusReason);
        m_hidden = widget;
        m_hiddenFocus = focus;
        m_keeper = parent;
    }

    QPointer<QWidget> m_hidden;
    QPointer<QWidget> m_hiddenFocus;
    QPointer<QWidget> m_keeper;
};

} // namespace

void installKeyboardNavigation() {
    static QPointer<NavigationFilter> filter;
    // The application owns the filter, and the QPointer clears when it goes. A call made before
    // the application exists does nothing, and a later one can still install.
    if (filter || !qApp)
        return;
    filter = new NavigationFilter(qApp);
    qApp->installEventFilter(filter);
}

Qt::FocusReason navigationFocusReason(const QWidget* target) {
    // setFocus ends at the last focus proxy, so a compound widget that passes focus to a line edit
    // is treated as a text field.
    const QWidget* proxy = target;
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    if (!g_keyboard || qobject_cast<const QLineEdit*>(proxy))
        return Qt::OtherFocusReason;
    return Qt::TabFocusReason;
}

void orderTabChains(QWidget* root) {
    if (!root)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren lists parents before their children: root, A, A1 becomes A1, A, root once
    // reversed.
    widgets.prepend(root);
    // Inner owners first: an outer one orders the stops they leave.
    std::reverse(widgets.begin(), widgets.end());
    for (QWidget* widget : std::as_const(widgets)) {
        if (auto* owner = dynamic_cast<TabChainOwner*>(widget); owner && widget->isVisible())
            owner->orderTabChain();
    }
}

void chainTabStops(QWidget* after, const QList<QWidget*>& stops) {
    QWidget* previous = after;
    for (QWidget* stop : stops) {
        // With `after` P and stops A, B this links P to A, then A to B. A null `after`, or one
        // equal to the first stop, only skips that first link.
        if (previous && previous != stop)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

QWidget* stopBefore(QWidget* widget) {
    for (QWidget* w = widget->previousInFocusChain(); w && w != widget; w = w->previousInFocusChain()) {
        // Hidden and disabled widgets count too, since only a position in the chain is wanted.
        if (!widget->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
            return w;
    }
    return nullptr;
}

bool isTabStop(const QWidget* widget) {
    // StrongFocus contains the TabFocus bit and passes, ClickFocus does not. A widget with a proxy
    // is left out because its focus lands on the proxy.
    return widget && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isVisible() && widget->isEnabled();
}

namespace {

// Siblings in reading order: a widget that starts within the upper half of
// a row's first one belongs to that row; each row reads left to right.
void sortInReadingOrder(QList<QWidget*>& widgets) {
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> ordered;
    qsizetype rowStart = 0;
    int rowBottom = 0;
    auto closeRow = [&](qsizetype end) {
        std::stable_sort(widgets.begin() + rowStart, widgets.begin() + end,
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        for (qsizetype i = rowStart; i < end; ++i)
            ordered.append(widgets.at(i));
    };
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        const QWidget* w = widgets.at(i);
        if (i > rowStart && w->y() >= rowBottom) {
            closeRow(i);
            rowStart = i;
        }
        if (i == rowStart)
            rowBottom = w->y() + std::max(1, w->height() / 2);
    }
    // No later widget closes the last row, so it is closed here; an empty list passes through
    // harmlessly.
    closeRow(widgets.size());
    widgets = ordered;
}

void collectStops(QWidget* widget, QList<QWidget*>& out) {
    if (auto* owner = dynamic_cast<TabChainOwner*>(widget)) {
        if (widget->isVisible())
            out += owner->tabStops();
        // The owner's children are not visited, or its stops would be listed twice.
        return;
    }
    if (isTabStop(widget))
        out.append(widget);
    QList<QWidget*> children;
    for (QObject* child : widget->children()) {
        if (child->isWidgetType()) {
            auto* w = static_cast<QWidget*>(child);
            // Child windows have a focus chain of their own.
            if (!w->isWindow() && !w->isHidden())
                children.append(w);
        }
    }
    sortInReadingOrder(children);
    for (QWidget* child : std::as_const(children))
        collectStops(child, out);
}

} // namespace

QList<QWidget*> tabStopsInReadingOrder(QWidget* root) {
    QList<QWidget*> out;
    if (root)
        collectStops(root, out);
    return out;
}

QWidget* firstTabStop(QWidget* page) {
    // value(0) yields null for an empty list.
    return tabStopsInReadingOrder(page).value(0);
}

bool sheetOpenOver(const QWidget* window) {
    // These are application-wide, so they count even when `window` is null.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    if (!window)
        return false;
    // Every key asks: the flag is read only from the visible widgets that
    // were given it, not looked up among each widget's declared properties.
    static const QByteArray sheet("ludoraSheet");
    const auto children = window->findChildren<QWidget*>();
    for (const QWidget* child : children) {
        if (child->isVisible() && child->dynamicPropertyNames().contains(sheet) &&
            child->property(sheet.constData()).toBool())
            return true;
    }
    return false;
}

} // namespace ludora
