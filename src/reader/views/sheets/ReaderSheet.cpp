/*
 * Builds and runs the shell that the reader's sheets share: a fixed-width dialog with a title on
 * top of a vertical stack, to which a subclass adds its content and a button row. The constructor
 * sets up the stack, present() opens the dialog without blocking, and keyPressEvent() sends Return
 * to the default button, if one was set.
 */
#include "reader/views/sheets/ReaderSheet.h"

#include "components/ButtonStyles.h"
#include "components/TextLabel.h"
#include "reader/views/ReaderColors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
// Margin on each of the four sides. It comes off the width twice: a sheet 400 wide has 400 - 2 *
// 22 = 356 for its content.
constexpr int kInset = 22;
} // namespace

ReaderSheet::ReaderSheet(const QString& title, int width, int spacing, QWidget* parent)
    : QDialog(parent), m_stack(new QVBoxLayout(this)), m_title(makeText(title, 17, false, this)),
      m_contentWidth(width - 2 * kInset) {
    setWindowTitle(title);
    setModal(true);
    setPalette(ReaderColors::palette());
    setAutoFillBackground(false);
    setFixedWidth(width);
    m_stack->setContentsMargins(kInset, kInset, kInset, kInset);
    m_stack->setSpacing(spacing);
    m_title->setTextFont(ReaderColors::font(17, QFont::Bold));
    m_stack->addWidget(m_title);
}

PillButton* ReaderSheet::makeButton(const QString& title, bool prominent, QWidget* parent) {
    auto* b = new PillButton(title, PillButtonStyle{prominent, false, true}, parent);
    b->setAccessibleName(title);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

TextLabel* ReaderSheet::makeText(const QString& text, double size, bool secondary, QWidget* parent) {
    auto* label = new TextLabel(text, ReaderColors::font(size),
                                secondary ? Palette::Role::darkInk2 : Palette::Role::darkInk, parent);
    label->setMaxLines(0);
    return label;
}

QBoxLayout* ReaderSheet::addButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b, 0, Qt::AlignVCenter);
    m_stack->addLayout(row);
    return row;
}

void ReaderSheet::present(QWidget* host) {
    // The dialog is deleted once it closes, so a caller that keeps a pointer to it needs a guarded
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(host ? Qt::WindowModal : Qt::ApplicationModal);
    open();
}

void ReaderSheet::keyPressEvent(QKeyEvent* event) {
    // Our buttons are not push buttons, so QDialog finds no default one.
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier; without masking it, that key would not count
    // as pressed alone.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (m_default && m_default->isEnabled() && m_default->isVisible())
            m_default->click();
        // Accepted even when the default button is missing, disabled or hidden, so Return then
        // does nothing.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReaderSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ReaderColors::bar());
}

} // namespace ludora
