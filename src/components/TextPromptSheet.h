#pragma once

#include <QDialog>
#include <QUuid>
#include <functional>

class QLineEdit;

namespace ludora {

class PillButton;
class TextLabel;

// A request for one line of text.
struct TextPrompt {
    QUuid id = QUuid::createUuid();
    QString title;
    QString placeholder;
    // What the field asks, for a screen reader, where the placeholder is
    // only a hint ("Page number" for "1–22"); the placeholder names it else.
    QString fieldName;
    QString initial;
    QString message; // empty for none
    QString ok;      // the confirm button's title, such as "Go"
    // Hands on empty text as well (the service answers for it).
    bool acceptsEmpty = false;
    // In the dark appearance whatever the application's theme (over the
    // reader).
    bool alwaysDark = false;
    // Takes the trimmed text; called at most once, after the sheet closed.
    std::function<void(const QString&)> done;
};

// A small window-modal sheet with a title, an optional message, one text
// field, Cancel and a confirm button. It hands on empty text only when the
// prompt accepts it.
class TextPromptSheet final : public QDialog {
    Q_OBJECT
public:
    explicit TextPromptSheet(TextPrompt prompt, QWidget* parent = nullptr);

    // Shows a prompt over `parent`'s window; the sheet deletes itself when closed.
    static TextPromptSheet* present(TextPrompt prompt, QWidget* parent);

    // Spaces and tabs (not line breaks) cut from both ends.
    static QString trimmed(const QString& text);

    const TextPrompt& prompt() const { return m_prompt; }
    QLineEdit* field() const { return m_field; }
    PillButton* okButton() const { return m_ok; }
    PillButton* cancelButton() const { return m_cancel; }
    TextLabel* messageLabel() const { return m_message; }

    // Return and the confirm button.
    void submit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateOk();

    TextPrompt m_prompt;
    TextLabel* m_message;
    QLineEdit* m_field;
    PillButton* m_cancel;
    PillButton* m_ok;
    bool m_called = false;
};

} // namespace ludora
