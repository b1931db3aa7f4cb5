/*
 * Builds a modal dialog around one text field and hands the trimmed entry to the prompt's
 * callback. The confirm button, the field's Return and Return elsewhere in the sheet all end in
 * submit, which checks the entry again, closes the sheet and then calls back. updateOk keeps the
 * confirm button in step with the field.
 */
#include "components/TextPromptSheet.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/SheetFrame.h"
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

QString TextPromptSheet::trimmed(const QString& text) {
    return trimmedEntry(text);
}

// m_prompt is declared before the widgets, so it is filled before their initialisers read it. The
// parameter has been moved from by then; the body must use m_prompt.
TextPromptSheet::TextPromptSheet(TextPrompt prompt, QWidget* parent)
    : QDialog(parent), m_prompt(std::move(prompt)),
      m_message(new TextLabel(m_prompt.message, Palette::font(13), Palette::Role::ink2, this)),
      m_field(new QLineEdit(this)),
      m_cancel(new PillButton(u"Cancel"_s, PillButtonStyle{false, false, m_prompt.alwaysDark}, this)),
      m_ok(new PillButton(m_prompt.ok, PillButtonStyle{true, false, m_prompt.alwaysDark}, this)) {
    setWindowTitle(m_prompt.title);
    setModal(true);
    SheetFrame::decorate(this, SheetFrame::Look{Palette::Role::surface, m_prompt.alwaysDark});
    setFixedWidth(400);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(14);
    // Holds the dialog at its layout's size hint, so the height follows the wrapped title and
    // message and the user can't resize it.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new TextLabel(m_prompt.title, Palette::font(17, QFont::Bold), Palette::Role::ink, this);
    title->setMaxLines(0);
    // The sheet's 400 less the two side margins of 22 leaves 356 for text.
    title->setFixedWidth(400 - 44);
    stack->addWidget(title);
    m_message->setMaxLines(0);
    m_message->setFixedWidth(400 - 44);
    stack->addWidget(m_message);
    m_message->setVisible(!m_prompt.message.isEmpty());
    m_field->setPlaceholderText(m_prompt.placeholder);
    if (!m_prompt.fieldName.isEmpty()) {
        m_field->setAccessibleName(m_prompt.fieldName);
        m_field->setAccessibleDescription(m_prompt.placeholder);
    } else {
        m_field->setAccessibleName(m_prompt.placeholder.isEmpty() ? m_prompt.title : m_prompt.placeholder);
    }
    m_field->setText(m_prompt.initial);
    m_field->setClearButtonEnabled(false);
    m_field->setMinimumHeight(28);
    stack->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    stack->addLayout(buttons);
    // A colour role would follow the application's appearance, so the dark colours are set
    // outright.
    if (m_prompt.alwaysDark) {
        title->setColor(Palette::color(Palette::Role::ink, true));
        m_message->setColor(Palette::color(Palette::Role::ink2, true));
        m_field->setPalette(Palette::qtPalette(true));
    }

    connect(m_field, &QLineEdit::textChanged, this, &TextPromptSheet::updateOk);
    connect(m_field, &QLineEdit::returnPressed, this, &TextPromptSheet::submit);
    connect(m_ok, &QAbstractButton::clicked, this, &TextPromptSheet::submit);
    // Esc reaches QDialog::reject, the same as Cancel; done is not called.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // The initial text was set before textChanged was connected, so the button's first state has
    // to be worked out here.
    updateOk();
    m_field->setFocus();
    m_field->selectAll();
}

// Returns at once, without waiting for an answer. The pointer must not be kept past closing;
// without a parent the sheet blocks the whole application.
TextPromptSheet* TextPromptSheet::present(TextPrompt prompt, QWidget* parent) {
    auto* sheet = new TextPromptSheet(std::move(prompt), parent ? parent->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

void TextPromptSheet::updateOk() {
    // An entry of three spaces trims to nothing and leaves the button disabled unless the prompt
    // accepts empty text.
    m_ok->setEnabled(m_prompt.acceptsEmpty || !trimmed(m_field->text()).isEmpty());
}

// Return gets here even while the button is disabled, hence the second test for empty text. One
// key press in the field can also arrive twice, as returnPressed and as a key event passed up to
// the sheet; m_called stops the second.
void TextPromptSheet::submit() {
    const QString text = trimmed(m_field->text());
    if ((text.isEmpty() && !m_prompt.acceptsEmpty) || m_called)
        return;
    m_called = true;
    // Copied out so that the call after accept() does not depend on the sheet's members.
    auto done = m_prompt.done;
    // Closed first, then told: `done` may open another sheet.
    accept();
    if (done)
        done(text);
}

void TextPromptSheet::keyPressEvent(QKeyEvent* event) {
    // Return is the confirm button's key wherever the focus is in the sheet
    // (the field sends its own returnPressed); our buttons are not push
    // buttons, so QDialog would find no default one.
    const int key = event->key();
    // Enter on the keypad carries this modifier and should count as a plain key; Shift+Return
    // still goes to QDialog.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        submit();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ludora
