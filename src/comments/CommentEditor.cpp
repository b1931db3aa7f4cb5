/*
 * Wraps a plain text field in a painted, rounded frame whose height follows the text. Edits, a new
 * look and a resize of the field's viewport lead to fitHeight(), which fixes the widget at the
 * height wantedHeight() works out from the wrapped lines. An event filter turns the sending keys
 * into submitted() before the field sees them, and repaints the frame when focus moves. The field
 * is transparent, so the fill from paintEvent() shows behind the text.
 */
#include "comments/CommentEditor.h"

#include "components/Palette.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace ludora {

CommentEditor::CommentEditor(Look look, QWidget* parent)
    : QWidget(parent), m_look(look), m_field(new QPlainTextEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_look.inset, m_look.inset, m_look.inset, m_look.inset);
    layout->addWidget(m_field);
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setTabChangesFocus(true);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->setAutoFillBackground(false);
    m_field->document()->setDocumentMargin(0);
    m_field->installEventFilter(this);
    m_field->viewport()->installEventFilter(this);
    setFocusProxy(m_field);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        Q_EMIT textChanged();
    });
    applyLook();
}

void CommentEditor::setLook(const Look& look) {
    m_look = look;
    applyLook();
}

void CommentEditor::applyLook() {
    m_field->setFont(Palette::font(m_look.fontSize));
    QPalette p = m_field->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, m_look.text);
    p.setColor(QPalette::PlaceholderText, m_look.placeholder);
    m_field->setPalette(p);
    fitHeight();
    update();
}

QString CommentEditor::text() const {
    return m_field->toPlainText();
}

void CommentEditor::setText(const QString& text) {
    // Equal text is left alone, so a textChanged() handler may write the same text back without
    // starting another round, and the undo history stays.
    if (text == m_field->toPlainText())
        return;
    // Keeps the caret where it was when the text only got shorter at its end
    // (a cut to the limit), else puts it at the end.
    QTextCursor cursor = m_field->textCursor();
    // Read before setPlainText(), which moves the caret to the start. With the caret at 4, a cut
    // from 10 characters to 8 leaves it at 4; at 10 it is held to 8, the new end.
    const int position = cursor.position();
    m_field->setPlainText(text);
    cursor = m_field->textCursor();
    cursor.setPosition(std::min<int>(position, int(text.size())));
    if (position >= text.size())
        cursor.movePosition(QTextCursor::End);
    m_field->setTextCursor(cursor);
}

void CommentEditor::setPlaceholder(const QString& text) {
    m_field->setPlaceholderText(text);
    m_field->setAccessibleName(text);
}

int CommentEditor::lineHeight() const {
    return QFontMetrics(m_field->font()).lineSpacing();
}

int CommentEditor::wantedHeight() const {
    const int line = lineHeight();
    const int low = m_look.minHeight > 0 ? m_look.minHeight : line + 2 * m_look.inset;
    const int high = m_look.maxHeight > 0 ? m_look.maxHeight : 5 * line + 2 * m_look.inset;
    int lines = 0;
    const int width = qMax(20, m_field->viewport()->width());
    for (QTextBlock block = m_field->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // A block not laid out yet reports no lines, so its count is estimated from the
        // word-wrapped height of its text; an empty block still counts as one.
        lines +=
            layout && layout->lineCount() > 0
                ? layout->lineCount()
                : qMax(1, int(QFontMetrics(m_field->font())
                                  .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, block.text())
                                  .height() /
                              qMax(1, line)));
    }
    // With lines of 16 and an inset of 8, three lines want 48 + 16 + 4 = 68. Five want 100 and are
    // held to the default highest of 96. std::clamp needs low to be no greater than high, so a
    // look that sets both heights must keep them in order.
    const int wanted = qMax(1, lines) * line + 2 * m_look.inset + 4;
    return std::clamp(wanted, low, high);
}

void CommentEditor::fitHeight() {
    const int h = wantedHeight();
    // Stops the loop in which a new height resizes the viewport and that calls back here. The
    // minimum is compared too, since a layout may have given the right height without it being
    // fixed.
    if (h != height() || minimumHeight() != h) {
        setFixedHeight(h);
        updateGeometry();
    }
}

QSize CommentEditor::sizeHint() const {
    return {240, wantedHeight()};
}

QSize CommentEditor::minimumSizeHint() const {
    return {80, wantedHeight()};
}

bool CommentEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries its own modifier, which would otherwise fail the exact comparisons
        // below.
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (enter &&
            (modifiers == Qt::ControlModifier || (m_look.returnSends && modifiers == Qt::NoModifier))) {
            Q_EMIT submitted();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    if (watched == m_field->viewport() && event->type() == QEvent::Resize)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void CommentEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the one-pixel outline falls on whole pixels and isn't cut at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, m_look.radius, m_look.radius);
    p.fillPath(path, m_look.fill);
    const bool focused = m_field->hasFocus() && m_look.focusLine.isValid();
    p.setPen(QPen(focused ? m_look.focusLine : m_look.line, 1));
    p.drawPath(path);
}

} // namespace ludora
