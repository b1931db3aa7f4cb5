/*
 * Asks for a typed confirmation and the current password before the account is deleted. The fields
 * pass their text to a DeleteAccountModel, which decides whether deletion is possible and carries
 * it out. Its changed signal leads back to refresh, which redraws the sheet from the model's
 * state, and its deleted signal accepts the dialog. Closing runs through done, where the password
 * is dropped first.
 */
#include "profile/privacy/DeleteAccountSheet.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/SheetFrame.h"
#include "components/StateView.h"
#include "components/TextLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Fetches the pixmap at each repaint, so it uses the danger colour and the screen's pixel ratio of
// that moment.
class WarningSymbol final : public QWidget {
public:
    explicit WarningSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(
            0, 0,
            Icons::pixmap(u"exclamationmark.triangle.fill"_s, 22, Palette::danger(), devicePixelRatioF()));
    }
};

constexpr int kMargin = 24;
// The width between the margins: 440 - 2 * 24 = 392. The field boxes and the wrapped texts share
// it, so their edges line up.
constexpr int kInner = DeleteAccountSheet::kWidth - 2 * kMargin;

// Puts a heading above a field and moves the field into the new box. The heading also becomes the
// accessible name, because a separate label above is not tied to the field by itself.
QWidget* labelled(const QString& heading, QLineEdit* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(kInner);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new TextLabel(heading, Palette::font(12, QFont::DemiBold), Palette::Role::ink2, box));
    field->setParent(box);
    field->setAccessibleName(heading);
    field->setMinimumHeight(30);
    column->addWidget(field);
    return box;
}

} // namespace

DeleteAccountSheet::DeleteAccountSheet(const PrivacyShell& shell, QWidget* parent)
    : QDialog(parent), m_model(new DeleteAccountModel(shell, this)), m_confirm(new QLineEdit),
      m_password(new QLineEdit), m_error(new TextLabel(QString(), Palette::font(12), Palette::Role::danger)),
      m_cancel(new PillButton(u"Cancel"_s, PillButtonStyle{false, false})), m_spinner(new Spinner(14)),
      m_delete(new PillButton(u"Delete forever"_s, PillButtonStyle{true, false})) {
    setWindowTitle(u"Delete your account?"_s);
    SheetFrame::decorate(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(14);
    // The sheet grows with the inline error instead of squeezing the
    // fields; the wrapped texts have a fixed width to fold at.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new WarningSymbol(this));
    QFont titleFont = Palette::font(18, QFont::Bold);
    head->addWidget(new TextLabel(u"Delete your account?"_s, titleFont, Palette::Role::ink, this), 1);
    column->addLayout(head);
    auto* warning =
        new TextLabel(u"This permanently removes your account, comments, library, reading history, "
                      u"lists and saved pages. This cannot be undone."_s,
                      Palette::font(13), Palette::Role::ink2, this);
    warning->setMaxLines(0);
    warning->setFixedWidth(kInner);
    column->addWidget(warning);

    m_confirm->setPlaceholderText(u"DELETE"_s);
    // Asks input methods not to predict or capitalise, so the word arrives as the user typed it.
    m_confirm->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    column->addWidget(labelled(u"Type DELETE to confirm"_s, m_confirm, this));
    m_password->setPlaceholderText(u"Password"_s);
    m_password->setEchoMode(QLineEdit::Password);
    // This call replaces the whole set of hints, including the hidden-text hint that setEchoMode
    // added, so that hint is listed again here.
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    column->addWidget(labelled(u"Current password"_s, m_password, this));
    m_error->setParent(this);
    m_error->setMaxLines(0);
    m_error->setFixedWidth(kInner);
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel->setParent(this);
    buttons->addWidget(m_cancel);
    m_spinner->setParent(this);
    buttons->addWidget(m_spinner);
    m_delete->setParent(this);
    m_delete->setAccessibleName(u"Delete forever"_s);
    buttons->addWidget(m_delete);
    column->addLayout(buttons);

    // Tab order can be set only between widgets of the same window, so this has to follow the
    // reparenting above. Each call links one pair, and together they form the chain from the
    // confirmation to the delete button.
    setTabOrder(m_confirm, m_password);
    setTabOrder(m_password, m_cancel);
    setTabOrder(m_cancel, m_delete);

    connect(m_confirm, &QLineEdit::textChanged, m_model, &DeleteAccountModel::setConfirm);
    connect(m_password, &QLineEdit::textChanged, m_model, &DeleteAccountModel::setPassword);
    // This path calls the model directly and does not look at whether the button is enabled.
    connect(m_password, &QLineEdit::returnPressed, m_model, [this] { m_model->deleteAccount(); });
    connect(m_delete, &QAbstractButton::clicked, m_model, [this] { m_model->deleteAccount(); });
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_model, &DeleteAccountModel::changed, this, &DeleteAccountSheet::refresh);
    connect(m_model, &DeleteAccountModel::deleted, this, &QDialog::accept);
    // Nothing has changed yet, so the first state of the error, the button and the spinner has to
    // be set by hand.
    refresh();
}

// Returns as soon as the sheet is open, before the user has answered. The pointer must not be used
// after the sheet closes.
DeleteAccountSheet* DeleteAccountSheet::present(const PrivacyShell& shell, QWidget* parent) {
    // Takes the top-level window, so the whole window is covered and not just the widget that
    // asked.
    auto* sheet = new DeleteAccountSheet(shell, parent ? parent->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

void DeleteAccountSheet::done(int result) {
    // The password leaves with the sheet, however it closes.
    m_password->clear();
    // The base call comes last because it closes the dialog, which for a presented sheet also
    // starts its deletion.
    m_model->forgetPassword();
    QDialog::done(result);
}

void DeleteAccountSheet::keyPressEvent(QKeyEvent* event) {
    // Return in the confirmation field does nothing; only the password
    // field and the button start a deletion.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_password->hasFocus()) {
        event->accept();
        return;
    }
    // Other keys keep their usual meaning, so Escape still cancels. QDialog would answer Return by
    // clicking a default button, which is why it is held back above.
    QDialog::keyPressEvent(event);
}

void DeleteAccountSheet::refresh() {
    const DeleteAccountModel& m = *m_model;
    m_error->setText(m.error());
    // A hidden label takes no room in the layout, so the sheet shrinks back once the error is
    // gone.
    m_error->setVisible(!m.error().isEmpty());
    m_delete->setEnabled(m.canDelete());
    // The button and the spinner swap places: exactly one of them is shown, depending on whether
    // the model is busy.
    m_delete->setVisible(!m.busy());
    m_spinner->setVisible(m.busy());
    // Writing the text back only when it differs ends the loop from textChanged through the model
    // to here. It also keeps the cursor in place while typing, since setText would move it to the
    // end.
    if (m_confirm->text() != m.confirm())
        m_confirm->setText(m.confirm());
}

} // namespace ludora
