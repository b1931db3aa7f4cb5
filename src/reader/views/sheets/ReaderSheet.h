#pragma once

#include <QDialog>
#include <functional>

class QBoxLayout;
class QVBoxLayout;

namespace ludora {

class PillButton;
class TextLabel;

// The frame of the reader's sheets: a window-modal dialog in the reader's
// dark colours whatever the application's theme, with the size and buttons
// its content gives it. Return runs the default action (when it is enabled)
// wherever the focus is; Esc closes the sheet.
class ReaderSheet : public QDialog {
    Q_OBJECT
public:
    ReaderSheet(const QString& title, int width, int spacing, QWidget* parent);

    QVBoxLayout* stack() const { return m_stack; }
    TextLabel* titleLabel() const { return m_title; }
    // The content width: the sheet's less its insets.
    int contentWidth() const { return m_contentWidth; }

    // A bottom row: flexible space, then these buttons in order.
    QBoxLayout* addButtonRow(std::initializer_list<QWidget*> buttons);
    void setDefaultButton(PillButton* button) { m_default = button; }

    // Shows the sheet over the window of `host`; it deletes itself when closed.
    void present(QWidget* host);

    static PillButton* makeButton(const QString& title, bool prominent, QWidget* parent);
    static TextLabel* makeText(const QString& text, double size, bool secondary, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_stack;
    TextLabel* m_title;
    PillButton* m_default = nullptr;
    int m_contentWidth;
};

} // namespace ludora
