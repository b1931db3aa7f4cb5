#pragma once

#include "profile/privacy/model/DeleteAccountModel.h"

#include <QDialog>

class QLineEdit;

namespace ludora {

class PillButton;
class Spinner;
class TextLabel;

// The sheet that deletes the account for good: the warning, the typed
// "DELETE", the current password, Cancel and "Delete forever".
class DeleteAccountSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    explicit DeleteAccountSheet(const PrivacyShell& shell, QWidget* parent = nullptr);
    // Opens a sheet over `parent`'s window; it deletes itself once closed.
    static DeleteAccountSheet* present(const PrivacyShell& shell, QWidget* parent);

    DeleteAccountModel& model() const { return *m_model; }
    QLineEdit* confirmField() const { return m_confirm; }
    QLineEdit* passwordField() const { return m_password; }
    TextLabel* errorLabel() const { return m_error; }
    PillButton* cancelButton() const { return m_cancel; }
    PillButton* deleteButton() const { return m_delete; }

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    DeleteAccountModel* m_model;
    QLineEdit* m_confirm;
    QLineEdit* m_password;
    TextLabel* m_error;
    PillButton* m_cancel;
    Spinner* m_spinner;
    PillButton* m_delete;
};

} // namespace ludora
