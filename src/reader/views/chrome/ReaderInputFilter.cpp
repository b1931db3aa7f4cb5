#include "reader/views/chrome/ReaderInputFilter.h"

#include "components/KeyboardNavigation.h"
#include "reader/model/ReaderModel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace ludora {

ReaderInputFilter::ReaderInputFilter(ReaderModel& model, QWidget* reader, QObject* parent)
    : QObject(parent), m_model(&model), m_reader(reader) {
    qApp->installEventFilter(this);
}

ReaderInputFilter::~ReaderInputFilter() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool ReaderInputFilter::editingText(const QWidget* focus) {
    if (!focus)
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(focus))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(focus))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox*>(focus))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->isEditable();
    return false;
}

bool ReaderInputFilter::controlKeeps(const QWidget* focus, int key) {
    if (!focus || !focus->property("ludoraReaderControl").toBool())
        return false;
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    // Sliders, the rail and the mode switch move with the arrows.
    const bool moves = qobject_cast<const QAbstractSlider*>(focus) ||
                       qobject_cast<const QAbstractScrollArea*>(focus) ||
                       (qobject_cast<const QAbstractButton*>(focus) &&
                        static_cast<const QAbstractButton*>(focus)->autoExclusive());
    if (!moves)
        return false;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool ReaderInputFilter::keyGatesPass(QWidget* target) const {
    if (!m_model || !m_reader || !m_model->started() || !m_reader->isVisible())
        return false;
    QWidget* window = target->window();
    if (window != m_reader->window())
        return false;
    if (sheetOpenOver(window))
        return false;
    return !editingText(QApplication::focusWidget());
}

bool ReaderInputFilter::overColumn(const QPointF& globalPos) const {
    const ReaderColumnPort* column = m_model ? m_model->column() : nullptr;
    if (!column)
        return false;
    for (QWidget* w = QApplication::widgetAt(globalPos.toPoint()); w; w = w->parentWidget()) {
        if (dynamic_cast<ReaderColumnPort*>(w) == column)
            return true;
        if (w == m_reader)
            break;
    }
    return false;
}

void ReaderInputFilter::mouseEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            m_model->pointerPressed();
        break;
    }
    case QEvent::MouseMove: {
        const Qt::MouseButtons buttons = static_cast<QMouseEvent*>(event)->buttons();
        if (buttons == Qt::NoButton || buttons == Qt::LeftButton)
            m_model->pointerMoved();
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Points where the device says them (touchpads), else a notch is 15.
        const double dy =
            !wheel->pixelDelta().isNull() ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 8.0;
        m_model->wheelScrolled(dy, overColumn(wheel->globalPosition()));
        break;
    }
    default:
        break;
    }
}

QWidget* ReaderInputFilter::readerPopup(const QObject* watched) const {
    if (!m_reader)
        return nullptr;
    const QWidget* readerWindow = m_reader->window();
    QWidget* found = nullptr;
    // The open menu and the menus it was opened from, up to the reader's window.
    for (QWidget* w = QApplication::activePopupWidget(); w; w = w->parentWidget()) {
        if (w == readerWindow)
            return found;
        if (!found && w->isWindow() && (w == watched || w->windowHandle() == watched))
            found = w;
    }
    return nullptr;
}

bool ReaderInputFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::Wheel) {
        // The hidden pointer is hidden over every window of ours: a move over
        // any of them brings it back.
        if (type == QEvent::MouseMove && m_model && m_model->pointerHidden() && watched->isWindowType())
            m_model->revealPointer();
        // Seen once, at the window, before any widget takes it; never consumed.
        // A menu opened from the reader holds the pointer while it is up: what
        // happens in it is the reader's input too (it never reaches the pages).
        if (m_model && m_reader && m_model->started() && watched->isWindowType() &&
            (watched == m_reader->window()->windowHandle() || readerPopup(watched)))
            mouseEvent(event);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::KeyPress && m_model && m_model->started()) {
        // Keys moving through a menu of the reader are input; the menu keeps them.
        if (QWidget* popup = readerPopup(widget->window())) {
            if (widget == (popup->focusWidget() ? popup->focusWidget() : popup))
                m_model->noteActivity();
            return false;
        }
    }
    // Each press once: where it is first delivered, not again as it travels up.
    QWidget* focus = QApplication::focusWidget();
    if (widget != focus && !(focus == nullptr && widget->isWindow()))
        return false;
    if (!keyGatesPass(widget))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (controlKeeps(focus, key->key()))
        return false;
    if (type == QEvent::ShortcutOverride) {
        if (!m_model->claimsKey(key->key(), key->modifiers(), key->text()))
            return false;
        key->accept();
        return true;
    }
    return m_model->keyDown(key->key(), key->modifiers(), key->text());
}

} // namespace ludora
