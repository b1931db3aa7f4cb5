/*
 * Draws the sign-in sheet, a brand panel beside a form, and keeps it in step with an AuthModel
 * that it owns. Edits and clicks go to the model; its changed() signal leads back to sync(), which
 * rewrites every label, field and button from the model's state and then fits the height. The
 * model's setters and setFieldText() ignore equal values, so this circle ends by itself. The reset
 * prompt and its result alert are windows of their own, opened and closed by two further sync
 * methods as the model's state changes.
 */
#include "account/AuthView.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/SegmentedPicker.h"
#include "components/Shadow.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "components/TextPromptSheet.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QSvgRenderer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kPadding = 26;
constexpr int kSpacing = 14;
constexpr int kGroupSpacing = 4;
constexpr int kFieldHeight = 30;
constexpr int kSubmitMinWidth = 70;
// Wider than the spinner needs, so the button does not shrink much when its title goes. The
// spinner's place is worked out from this width.
constexpr int kSubmitBusyWidth = 90;

QFont captionFont() {
    return Palette::font(11);
}

// The logo on the brand panel, with its soft shadow.
class BrandLogo final : public QWidget {
public:
    static constexpr int kSide = 56;
    static constexpr int kShadow = 8;

    // The renderer loads the picture once here; painting only draws it again.
    explicit BrandLogo(QWidget* parent) : QWidget(parent), m_logo(u":/ludora/Logo.svg"_s) {
        // Room for the shadow around the picture.
        setFixedSize(kSide + 2 * kShadow, kSide + 2 * kShadow);
        setAccessibleName(u"Ludora"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF logo(kShadow, kShadow, kSide, kSide);
        // Drawn before the clip is set, which would otherwise cut away all of the shadow outside
        // the logo.
        drawDropShadow(p, logo, 13, QColor(0, 0, 0, 77), 8, QPointF(0, 3), devicePixelRatioF());
        QPainterPath clip;
        clip.addRoundedRect(logo, 13, 13);
        // Rounds the corners of the picture too, whatever shape the SVG itself has.
        p.setClipPath(clip);
        p.fillPath(clip, QColor(255, 255, 255, 30)); // where the picture is missing
        if (m_logo.isValid())
            m_logo.render(&p, logo);
    }

private:
    QSvgRenderer m_logo;
};

// The gradient panel at the sheet's leading side with the name and the
// promise of one account everywhere.
class BrandPanel final : public QWidget {
public:
    explicit BrandPanel(QWidget* parent) : QWidget(parent) {
        setFixedWidth(AuthView::kBrandWidth);
        auto* column = new QVBoxLayout(this);
        // The logo widget has a border of 8 for its shadow, so a margin of 16 puts the picture
        // itself at 24. The texts have no such border and get an inset of 8 below, to start on the
        // same edge.
        column->setContentsMargins(24 - BrandLogo::kShadow, 24, 24, 24);
        column->setSpacing(10);
        // The only stretch in the column: spare height goes above, and the logo and texts sit at
        // the bottom.
        column->addStretch(1);
        column->addWidget(new BrandLogo(this), 0, Qt::AlignLeft);
        auto* name =
            new TextLabel(u"Ludora"_s, Palette::font(24, QFont::Bold), Palette::Role::heroWhite, this);
        name->setColor(QColor(Qt::white));
        auto* tagline = new TextLabel(u"Bookmarks, reading positions, lists and comments follow you between "
                                      u"this computer, your phone and the website."_s,
                                      Palette::font(12.5), Palette::Role::heroWhite, this);
        QColor soft(Qt::white);
        soft.setAlphaF(0.85F);
        tagline->setColor(soft);
        tagline->setMaxLines(0);
        for (TextLabel* text : {name, tagline}) {
            text->setAccessibleName(text->text());
            auto* inset = new QHBoxLayout;
            inset->setContentsMargins(BrandLogo::kShadow, 0, 0, 0);
            inset->addWidget(text);
            column->addLayout(inset);
        }
        // The logo's shadow reaches below it; its spacing is already there.
        column->setSpacing(10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Runs from corner to corner, so its angle follows the panel's height as the sheet grows.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(255, 112, 89));
        gradient.setColorAt(0.5, QColor(194, 65, 42));
        gradient.setColorAt(1, QColor(21, 29, 50));
        p.fillRect(rect(), gradient);
    }
};

// The warning line under the fields: a symbol and the service's message.
class ErrorRow final : public QWidget {
public:
    // The label is made by the caller and becomes a child of this row through the layout. Hiding
    // the row therefore hides symbol and text together.
    ErrorRow(TextLabel* text, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(14, 16);
        m_icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        updateIcon();
        // The colour is baked into the pixmap, so a change of appearance needs a new one; a
        // repaint alone would keep the old colour.
        connect(&Appearance::instance(), &Appearance::changed, this, [this] { updateIcon(); });
    }

private:
    void updateIcon() {
        m_icon->setPixmap(
            Icons::pixmap(u"exclamationmark.triangle.fill"_s, 13, Palette::danger(), devicePixelRatioF()));
    }
    QLabel* m_icon;
};

// A text-only button in the accent colour.
class LinkButton final : public QAbstractButton {
public:
    LinkButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        trackKeyboardFocus(this);
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // Four pixels on each side of the text leave room for the focus ring. The fixed size
        // policy makes this hint the actual size.
        return {metrics.horizontalAdvance(text()) + 8, metrics.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = Palette::accent();
        if (isDown())
            ink.setAlphaF(0.7F);
        p.setFont(font());
        p.setPen(ink);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, text());
        if (showsFocusRing(this)) {
            p.setPen(QPen(Palette::accent(), 1.5));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
    }
};

// Colours go in as plain #rrggbb text, without alpha, and do not follow the palette. The sheet has
// to be built and set again whenever the appearance changes.
QString fieldStyle() {
    return u"QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 7px;"
           u" padding: 0 8px; font-size: 13px; }"
           u" QLineEdit:focus { border: 1.5px solid %4; }"_s.arg(
               Palette::surface2().name(), Palette::ink().name(), Palette::line().name(),
               Palette::accent().name());
}

// The title is also the accessible name, because the placeholder disappears once something is
// typed.
QLineEdit* makeField(const QString& title, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(title);
    field->setAccessibleName(title);
    field->setFixedHeight(kFieldHeight);
    field->setClearButtonEnabled(false);
    return field;
}

TextLabel* makeCaption(QWidget* parent) {
    auto* caption = new TextLabel({}, captionFont(), Palette::Role::ink2, parent);
    caption->setMaxLines(0);
    return caption;
}

// A field over its caption, 4 apart.
QWidget* fieldGroup(QLineEdit* field, TextLabel* caption, QWidget* parent) {
    // One widget around both, so that hiding it takes field and caption away together with their
    // spacing.
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGroupSpacing);
    column->addWidget(field);
    column->addWidget(caption);
    return group;
}

// A message that just appeared is read out at once, wherever the focus is.
void announce(QWidget* message) {
    // The event is delivered during the call, so an object on the stack is enough.
    QAccessibleEvent alert(message, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Shows the error when there is one, else the hint, else nothing.
void showCaption(TextLabel* caption, QLineEdit* field, const QString& error, const QString& hint) {
    // A message of blanks alone counts as no error, and the hint is shown in its place.
    const bool failed = !AuthModel::trimmed(error).isEmpty();
    const QString text = failed ? error : hint;
    // Compared before the new text is set. sync() runs on every keystroke, and without this test a
    // standing error would be read out again each time.
    const bool fresh = failed && caption->text() != text;
    caption->setText(text);
    caption->setColorRole(failed ? Palette::Role::danger : Palette::Role::ink2);
    caption->setAccessibleName(text);
    caption->setVisible(!text.isEmpty());
    // The caption is tied to its field as well, so a screen reader gives the reason when the focus
    // comes back to it.
    field->setAccessibleDescription(text);
    if (fresh)
        announce(caption);
}

void setFieldText(QLineEdit* field, const QString& text) {
    // setText() moves the cursor to the end. Without the test, typing "b" into the middle of "ac"
    // would throw the cursor behind the "c", since every edit comes back here through sync().
    if (field->text() != text)
        field->setText(text);
}

} // namespace

// Builds the widgets, lays them out, connects them and fills them from the model last. The spinner
// is a child of the submit button, so m_submit has to stay declared before m_spinner: members are
// initialised in the order of their declaration.
AuthView::AuthView(Api& api, AuthModel::Toast toast, QWidget* parent)
    : QWidget(parent), m_model(new AuthModel(api, std::move(toast), this)),
      m_mode(new SegmentedPicker({u"Sign in"_s, u"Create account"_s}, this)),
      m_closedNote(
          new TextLabel(u"Registration is currently closed."_s, captionFont(), Palette::Role::ink2, this)),
      m_title(new TextLabel({}, Palette::font(20, QFont::Bold), Palette::Role::ink, this)),
      m_name(makeField(u"Display name"_s, this)), m_nameCaption(makeCaption(this)),
      m_email(makeField(u"Email"_s, this)), m_emailCaption(makeCaption(this)),
      m_password(makeField(u"Password"_s, this)), m_passwordCaption(makeCaption(this)),
      m_errorText(new TextLabel({}, Palette::font(12.5), Palette::Role::danger, this)),
      m_forgot(new LinkButton(u"Forgot password?"_s, this)), m_cancel(new PillButton(u"Cancel"_s, {}, this)),
      m_submit(new PillButton({}, PillButtonStyle{true, false}, this)), m_spinner(new Spinner(16, m_submit)),
      m_note(new TextLabel({}, Palette::font(11), Palette::Role::ink2, this)), m_form(new QWidget(this)) {

    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase |
                                 Qt::ImhNoPredictiveText);
    m_name->setInputMethodHints(Qt::ImhNoPredictiveText);
    // Never trimmed, never shown, never copied out; the input method sees no text.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_errorText->setMaxLines(0);
    m_closedNote->setMaxLines(0);
    m_closedNote->setAccessibleName(m_closedNote->text());
    m_title->setMaxLines(0);
    m_note->setMaxLines(0);
    m_mode->setAccessibleName(u"Mode"_s);
    m_spinner->hide();
    // No layout holds the spinner, so it is centred by hand: (90 - 16) / 2 = 37 from the left.
    // That fits only while the button has its busy width, which sync() sets whenever the spinner
    // shows.
    m_spinner->move((kSubmitBusyWidth - 16) / 2, (m_submit->style().minimumHeight() - 16) / 2);
    m_submit->setMinimumWidth(kSubmitMinWidth);
    m_cancel->setAccessibleName(m_cancel->text());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new BrandPanel(this));
    row->addWidget(m_form);
    m_form->setFixedWidth(kFormWidth);

    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    // With its twin at the end of the column it centres the form when the sheet is higher than its
    // content.
    column->addStretch(1);
    column->addWidget(m_mode);
    column->addWidget(m_closedNote);
    column->addWidget(m_title);
    // Kept in a member because sync() hides the whole group in sign-in mode.
    m_nameGroup = fieldGroup(m_name, m_nameCaption, m_form);
    column->addWidget(m_nameGroup);
    column->addWidget(fieldGroup(m_email, m_emailCaption, m_form));
    column->addWidget(fieldGroup(m_password, m_passwordCaption, m_form));
    m_errorRow = new ErrorRow(m_errorText, m_form);
    column->addWidget(m_errorRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_forgot, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel, 0, Qt::AlignVCenter);
    buttons->addWidget(m_submit, 0, Qt::AlignVCenter);
    column->addLayout(buttons);
    column->addWidget(m_note);
    column->addStretch(1);

    // Reading order for the keyboard.
    QWidget::setTabOrder(m_mode->segment(0), m_mode->segment(1));
    // Each call places its second widget right after its first, so the calls form one chain and
    // have to stay in this order. A new field needs its link put in between two of these.
    QWidget::setTabOrder(m_mode->segment(1), m_name);
    QWidget::setTabOrder(m_name, m_email);
    QWidget::setTabOrder(m_email, m_password);
    QWidget::setTabOrder(m_password, m_forgot);
    QWidget::setTabOrder(m_forgot, m_cancel);
    QWidget::setTabOrder(m_cancel, m_submit);

    connect(m_mode, &SegmentedPicker::picked, m_model, [this](int index) {
        m_model->setRegisterMode(index == 1);
        // A refused switch emits no changed(), so the picker would go on showing the mode that was
        // clicked.
        sync(); // a refused switch puts the picker back
    });
    // The fields report every change, also one made by sync() itself; the setter then finds an
    // equal value and stops.
    connect(m_name, &QLineEdit::textChanged, m_model, &AuthModel::setName);
    connect(m_email, &QLineEdit::textChanged, m_model, &AuthModel::setEmail);
    connect(m_password, &QLineEdit::textChanged, m_model, &AuthModel::setPassword);
    connect(m_submit, &QAbstractButton::clicked, m_model, &AuthModel::submit);
    connect(m_cancel, &QAbstractButton::clicked, this, &AuthView::closeRequested);
    connect(m_forgot, &QAbstractButton::clicked, m_model, &AuthModel::openForgot);
    connect(m_model, &AuthModel::changed, this, &AuthView::sync);
    connect(m_model, &AuthModel::finished, this, &AuthView::closeRequested);
    connect(m_model, &AuthModel::forgotChanged, this, &AuthView::syncForgot);
    connect(m_model, &AuthModel::forgotResultChanged, this, &AuthView::syncForgotResult);
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        m_form->setStyleSheet(fieldStyle());
        update();
    });
    m_form->setStyleSheet(fieldStyle());
    // Nothing has been emitted yet, so the first titles, captions and size come from this direct
    // call.
    sync();
    m_email->setFocus();
}

// Shows that come from the window system, such as a restored window, leave the focus where the
// user had it. Otherwise create mode starts in the name field and sign-in in the address.
void AuthView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The focus set while the view was built is lost when the sheet's window
    // takes it in; typing should go straight into the first field.
    if (!event->spontaneous())
        (m_name->isVisible() ? m_name : m_email)->setFocus(Qt::OtherFocusReason);
}

AuthView::~AuthView() {
    // The model is a child and outlives this destructor's body. Clearing its password emits
    // changed(), which must no longer reach a view that is being taken apart.
    disconnect(m_model, nullptr, this, nullptr);
    discardPassword();
}

void AuthView::discardPassword() {
    m_model->discardPassword();
    // While the two are connected, sync() has already emptied the field. In the destructor that
    // link is cut, so the field has to be cleared here by itself.
    m_password->clear();
}

// Writes the full state each time instead of tracking what changed, so it may run at any moment
// and any number of times. Comparisons with the old text come before the new text is set.
void AuthView::sync() {
    const AuthModel& m = *m_model;
    const bool create = m.registerMode();
    m_mode->setCurrent(create ? 1 : 0);
    m_mode->setEnabled(m.modePickerEnabled());
    // Depends on the flag alone: if registration closes during create mode, the note appears while
    // the picker can still go back.
    m_closedNote->setVisible(!m.registrationOpen());
    m_title->setText(create ? u"Create your account"_s : u"Welcome back"_s);
    m_title->setAccessibleName(m_title->text());
    m_nameGroup->setVisible(create);
    setFieldText(m_name, m.name());
    setFieldText(m_email, m.email());
    setFieldText(m_password, m.password());
    showCaption(m_nameCaption, m_name, m.nameError(), u"Shown with your public comments"_s);
    showCaption(m_emailCaption, m_email, m.emailError(), {});
    showCaption(m_passwordCaption, m_password, m.passwordError(),
                create ? u"At least 10 characters"_s : QString());
    // The service's words, drawn as plain text.
    const bool freshError = !m.error().isEmpty() && m.error() != m_errorText->text();
    // Set only after the comparison above; the other way round no error would ever count as new
    // and none would be read out.
    m_errorText->setText(m.error());
    m_errorText->setAccessibleName(m.error());
    m_errorRow->setVisible(!m.error().isEmpty());
    if (freshError)
        announce(m_errorText);
    m_forgot->setVisible(!create);

    const QString action = create ? u"Create account"_s : u"Sign in"_s;
    m_submit->setAccessibleName(action);
    // The model refuses a second submit as well; disabling the button makes that visible.
    m_submit->setEnabled(!m.busy());
    if (m.busy()) {
        m_submit->setText({});
        // Sets the minimum and the maximum width to 90 at once.
        m_submit->setFixedWidth(kSubmitBusyWidth);
    } else {
        m_submit->setText(action);
        // Both limits have to be loosened again after a request, or the button would stay at 90
        // and could cut off a longer title.
        m_submit->setMinimumWidth(kSubmitMinWidth);
        m_submit->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_spinner->setVisible(m.busy());

    // The words about sending the password securely appear only when the endpoint's address is
    // https.
    m_note->setText(m.connectionSecure()
                        ? u"Use the same account as the website. Your password is sent securely "
                          u"and never stored by this app."_s
                        : u"Use the same account as the website."_s);
    m_note->setAccessibleName(m_note->text());
    // Comes last, because the height depends on the texts and on which rows are visible.
    updateSize();
}

void AuthView::updateSize() {
    const int base = m_model->registerMode() ? kCreateHeight : kSignInHeight;
    // Brings the layout up to date now. Texts and rows have just changed, and the height asked for
    // next should count them.
    m_form->layout()->activate();
    const int needed = m_form->layout()->totalHeightForWidth(kFormWidth);
    // The mode's height is a minimum. If a wrapped error needs 30 more than that, the sheet grows
    // by 30, and it shrinks back when the error goes.
    setFixedSize(kBrandWidth + kFormWidth, qMax(base, needed));
}

void AuthView::syncForgot() {
    // The flag and the sheet are compared, so a repeated signal neither opens a second prompt nor
    // closes one that has already gone.
    if (m_model->forgot() && !m_forgotSheet) {
        TextPrompt prompt;
        prompt.title = u"Reset password"_s;
        prompt.message = u"We’ll email a reset link if an account uses this address."_s;
        prompt.placeholder = u"Email"_s;
        prompt.initial = m_model->forgotEmail();
        prompt.ok = u"Send link"_s;
        // An empty address may be sent, in line with the model, which passes on whatever was
        // typed.
        prompt.acceptsEmpty = true;
        // The prompt's callback holds a guarded pointer instead of this, so a late call after the
        // model's end does nothing.
        QPointer<AuthModel> model(m_model);
        prompt.done = [model](const QString& text) {
            if (model)
                model->sendForgot(text);
        };
        m_forgotSheet = TextPromptSheet::present(std::move(prompt), this);
        // Cancel, Esc and Send link all close it; the flag follows.
        connect(m_forgotSheet, &QDialog::finished, m_model, &AuthModel::cancelForgot);
    } else if (!m_model->forgot() && m_forgotSheet && m_forgotSheet->isVisible()) {
        // Closing emits finished and so calls cancelForgot(); the flag is already down by then,
        // and the round ends there.
        m_forgotSheet->reject();
    }
}

void AuthView::syncForgotResult() {
    const auto& result = m_model->forgotResult();
    if (!result) {
        // The member is emptied before done(), whose finished signal may lead back here. If the
        // user pressed OK, the alert is already hidden and is not closed a second time.
        QMessageBox* alert = std::exchange(m_alert, nullptr);
        if (alert && alert->isVisible())
            alert->done(QMessageBox::Ok);
        return;
    }
    if (m_alert)
        m_alert->close();
    auto* alert = new QMessageBox(window());
    // The alert deletes itself once closed, so nothing here has to.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setWindowTitle(result->title);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(result->title);
    alert->setInformativeText(result->text);
    // The service's message is text, never markup.
    if (auto* informative = alert->findChild<QLabel*>(u"qt_msgbox_informativelabel"_s)) {
        informative->setTextFormat(Qt::PlainText);
        // QMessageBox sizes itself from its words and wraps a sentence into
        // a narrow column; keep the alert about as wide as the prompt.
        informative->setMinimumWidth(280);
    }
    alert->setStandardButtons(QMessageBox::Ok);
    // Esc and the window's close button then count as OK.
    alert->setEscapeButton(QMessageBox::Ok);
    // However the alert is closed, the model drops its result, so its state matches the screen.
    connect(alert, &QDialog::finished, m_model, &AuthModel::dismissForgotResult);
    m_alert = alert;
    // Returns at once instead of waiting for the answer, which arrives through finished.
    alert->open();
}

void AuthView::paintEvent(QPaintEvent*) {
    // The card colour under the whole form.
    QPainter p(this);
    // Covers the full width; the brand panel is a child and paints its gradient over its own part.
    p.fillRect(rect(), Palette::surface());
}

void AuthView::keyPressEvent(QKeyEvent* event) {
    // Return submits wherever the focus is in the form (the fields pass it
    // on); our buttons are not push buttons, so the dialog has no default.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Enter on the number pad carries the keypad modifier, so that one is masked out above.
    // Shift+Return and the like do not submit.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        m_model->submit();
        // Accepted even when the model is busy and ignores it, so the key does not travel on to
        // the window around the form.
        event->accept();
        return;
    }
    // All other keys go on to the parent, so that Esc can still close the sheet.
    QWidget::keyPressEvent(event);
}

} // namespace ludora
