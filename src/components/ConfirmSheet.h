#pragma once

#include <QDialog>
#include <functional>

namespace ludora {

class PillButton;
class TextLabel;

// What a confirmation asks: its title, one sentence and the destructive
// button's title; `run` is what that button does.
struct Confirmation {
    QString title;
    QString message;
    QString action;
    std::function<void()> run;
};

// The sheet that asks before something cannot be undone: the title shown
// whole, one sentence, Cancel and the one destructive button. Cancel, Esc
// and closing the sheet do nothing else; `run` is called at most once,
// after the sheet closed.
class ConfirmSheet final : public QDialog {
    Q_OBJECT
public:
    explicit ConfirmSheet(Confirmation confirmation, QWidget* parent = nullptr);

    // Shows it window-modal over `parent`'s window; it deletes itself when closed.
    static ConfirmSheet* present(Confirmation confirmation, QWidget* parent);

    static constexpr int kWidth = 380;

    TextLabel* titleLabel() const { return m_title; }
    TextLabel* messageLabel() const { return m_message; }
    PillButton* cancelButton() const { return m_cancel; }
    PillButton* actionButton() const { return m_action; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    Confirmation m_confirmation;
    TextLabel* m_title;
    TextLabel* m_message;
    PillButton* m_cancel;
    PillButton* m_action;
    bool m_done = false;
};

} // namespace ludora
