/*
 * Turns a press of Esc into one step back or an exit from full screen. eventFilter() sees the
 * events of the whole application and picks out the first delivery of a fresh key press; handle()
 * then goes through the reasons to leave the key alone before it acts. True swallows the key, and
 * false lets it travel on to the widget.
 */
#include "app/window/KeyHandler.h"

#include "app/navigation/AppState.h"
#include "components/KeyboardNavigation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ludora {

namespace {

bool isEditingText(const QWidget* focus) {
    if (!focus)
        return false;
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->isEditable();
    return false;
}

} // namespace

KeyHandler::KeyHandler(AppState& state, QWidget* content, QObject* parent)
    : QObject(parent), m_state(state), m_content(content) {
    qApp->installEventFilter(this);
}

KeyHandler::~KeyHandler() {
    // The application object may already be gone when this one is destroyed, and qApp is then
    // null.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyHandler::handle(const QKeyEvent& event, QWidget* window) {
    if (event.key() != Qt::Key_Escape)
        return false;
    if (m_state.reader())
        return false;
    if (isEditingText(QApplication::focusWidget()))
        return false;
    if (window && sheetOpenOver(window))
        return false;
    QWidget* main = m_content ? m_content->window() : nullptr;
    // Once the content is destroyed, presses in a real window are refused. Only when both are null
    // does the check pass, and then going back is the one thing left to do.
    if ((window == nullptr) != (main == nullptr))
        return false;
    if (window && window != main)
        return false;
    // Pages come before full screen: two pages deep in full screen, the third press is the one
    // that leaves it.
    if (!m_state.currentStack().isEmpty()) {
        m_state.goBack();
        return true;
    }
    // Nothing else wants the key: it leaves full screen, keeping a
    // maximized window maximized.
    if (window && window->isFullScreen()) {
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
        return true;
    }
    return false;
}

bool KeyHandler::eventFilter(QObject* watched, QEvent* event) {
    // Look at each press once: at the window it is first delivered in, not
    // again while it propagates up through the widgets.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != QApplication::focusWidget() &&
        !(QApplication::focusWidget() == nullptr && widget->isWindow()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Holding Esc down counts as one press, so it does not run back through the whole stack.
    if (key->isAutoRepeat())
        return false;
    return handle(*key, widget->window());
}

} // namespace ludora
