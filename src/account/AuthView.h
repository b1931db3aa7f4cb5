#pragma once

#include "account/AuthModel.h"

#include "components/TextPromptSheet.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace ludora {

class Api;
class PillButton;
class SegmentedPicker;
class Spinner;
class TextLabel;

// The sign-in sheet's content: the brand panel and the form (sign in or
// create an account), the reset sheet over it and the reset result alert.
// It asks to be closed with `closeRequested` (Cancel, or a sign-in that
// succeeded); the sheet around it does the closing.
class AuthView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBrandWidth = 250;
    static constexpr int kFormWidth = 400;
    static constexpr int kSignInHeight = 410;
    static constexpr int kCreateHeight = 470;

    AuthView(Api& api, AuthModel::Toast toast, QWidget* parent = nullptr);
    ~AuthView() override;

    AuthModel& model() const { return *m_model; }
    // The sheet closed: nothing typed as a password stays behind.
    void discardPassword();

    // The parts, for tests.
    SegmentedPicker* modePicker() const { return m_mode; }
    TextLabel* closedNote() const { return m_closedNote; }
    TextLabel* titleLabel() const { return m_title; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* passwordField() const { return m_password; }
    TextLabel* nameCaption() const { return m_nameCaption; }
    TextLabel* emailCaption() const { return m_emailCaption; }
    TextLabel* passwordCaption() const { return m_passwordCaption; }
    QWidget* errorRow() const { return m_errorRow; }
    TextLabel* errorLabel() const { return m_errorText; }
    QAbstractButton* forgotButton() const { return m_forgot; }
    PillButton* cancelButton() const { return m_cancel; }
    PillButton* submitButton() const { return m_submit; }
    TextLabel* note() const { return m_note; }
    TextPromptSheet* forgotSheet() const { return m_forgotSheet; }
    QMessageBox* forgotAlert() const { return m_alert; }

Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void syncForgot();
    void syncForgotResult();
    void updateSize();

    AuthModel* m_model;
    SegmentedPicker* m_mode;
    TextLabel* m_closedNote;
    TextLabel* m_title;
    QWidget* m_nameGroup;
    QLineEdit* m_name;
    TextLabel* m_nameCaption;
    QLineEdit* m_email;
    TextLabel* m_emailCaption;
    QLineEdit* m_password;
    TextLabel* m_passwordCaption;
    QWidget* m_errorRow;
    TextLabel* m_errorText;
    QAbstractButton* m_forgot;
    PillButton* m_cancel;
    PillButton* m_submit;
    Spinner* m_spinner;
    TextLabel* m_note;
    QWidget* m_form;
    QPointer<TextPromptSheet> m_forgotSheet;
    QPointer<QMessageBox> m_alert;
};

} // namespace ludora
