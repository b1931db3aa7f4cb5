#include "components/ConfirmSheet.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/SheetFrame.h"
#include "components/TextLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

ConfirmSheet::ConfirmSheet(Confirmation confirmation, QWidget* parent)
    : QDialog(parent), m_confirmation(std::move(confirmation)),
      m_title(new TextLabel(m_confirmation.title, Palette::font(17, QFont::Bold), Palette::Role::ink, this)),
      m_message(new TextLabel(m_confirmation.message, Palette::font(13), Palette::Role::ink2, this)),
      m_cancel(new PillButton(u"Cancel"_s, PillButtonStyle{}, this)),
      m_action(new PillButton(m_confirmation.action, PillButtonStyle{false, false, false, true}, this)) {
    setWindowTitle(m_confirmation.title);
    setAccessibleName(m_confirmation.title);
    setAccessibleDescription(m_confirmation.message);
    setModal(true);
    SheetFrame::decorate(this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 20);
    stack->setSpacing(10);
    stack->setSizeConstraint(QLayout::SetFixedSize);
    // The title wraps rather than being cut: it is the question asked.
    for (TextLabel* label : {m_title, m_message}) {
        label->setMaxLines(0);
        label->setFixedWidth(kWidth - 44);
        stack->addWidget(label);
    }
    m_message->setVisible(!m_confirmation.message.isEmpty());
    stack->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);
    stack->addLayout(buttons);
    m_cancel->setAccessibleName(u"Cancel"_s);
    m_action->setAccessibleName(m_confirmation.action);

    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_action, &QAbstractButton::clicked, this, &ConfirmSheet::confirm);
    // Cancel first: a stray Return or Space never destroys anything.
    m_cancel->setFocus();
}

ConfirmSheet* ConfirmSheet::present(Confirmation confirmation, QWidget* parent) {
    auto* sheet = new ConfirmSheet(std::move(confirmation), parent ? parent->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

void ConfirmSheet::confirm() {
    if (m_done)
        return;
    m_done = true;
    auto run = std::move(m_confirmation.run);
    // Closed first, then run: the action may open another sheet.
    accept();
    if (run)
        run();
}

void ConfirmSheet::done(int result) {
    // However it closed, a later press of the button does nothing.
    m_done = true;
    QDialog::done(result);
}

void ConfirmSheet::keyPressEvent(QKeyEvent* event) {
    // Return presses the focused button, as Space does; our buttons are not
    // push buttons, so QDialog would find no default one.
    const int key = event->key();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ludora
