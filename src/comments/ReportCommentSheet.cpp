/*
 * Lays out the report dialog and binds it to a CommentReport model that it owns as a child. The
 * chosen reason and the typed details go into the model, sending happens there, and its changed
 * signal brings the error text and the busy state back through refresh. The model's finished
 * signal closes the dialog as accepted, while Cancel and Escape close it as rejected. Both kinds
 * share this path and differ mainly in the header, the first radio button and the spinner.
 */
#include "comments/ReportCommentSheet.h"
#include "service/TextFunctions.h"

#include "comments/CommentEditor.h"
#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/SheetFrame.h"
#include "components/StateView.h"
#include "components/TextLabel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Leaves out the 22 pixel margins on both sides: 420 - 44 = 376. It has to change together with
// the margins set in the constructor.
constexpr int kInner = ReportCommentSheet::kWidth - 44;

// Reads the palette's colours at the time of the call, so it has to be called again after a change
// of appearance. The height limits allow two to five lines of text: with a line spacing of 17 that
// is 50 to 101 pixels.
CommentEditor::Look detailsLook() {
    CommentEditor::Look look;
    look.fill = Palette::surface();
    look.line = Palette::line();
    look.focusLine = Palette::accent();
    look.text = Palette::ink();
    look.placeholder = Palette::ink3();
    look.radius = 6;
    look.fontSize = 13;
    look.inset = 6;
    const int line = QFontMetrics(Palette::font(13)).lineSpacing();
    look.minHeight = 2 * line + 16;
    look.maxHeight = 5 * line + 16;
    look.returnSends = true;
    return look;
}

TextLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new TextLabel(text, Palette::font(13, QFont::DemiBold), Palette::Role::ink, parent);
    label->setFixedWidth(kInner);
    return label;
}

} // namespace

ReportCommentSheet::ReportCommentSheet(Kind kind, const CommentItem& comment, std::function<void()> done,
                                       const CommentsShell& shell, QWidget* parent)
    : QDialog(parent), m_model(new CommentReport(kind, comment, std::move(done), shell, this)),
      m_group(new QButtonGroup(this)), m_details(new CommentEditor(detailsLook(), this)),
      m_error(new TextLabel(QString(), Palette::font(kind == Kind::discussion ? 12.5 : 12),
                            Palette::Role::danger, this)),
      m_cancel(new PillButton(u"Cancel"_s, {}, this)),
      m_send(new PillButton(u"Send"_s, PillButtonStyle{true, false}, this)) {
    const bool discussion = kind == Kind::discussion;
    setWindowTitle(u"Report comment"_s);
    setModal(true);
    SheetFrame::decorate(this);
    setFixedWidth(kWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(14);
    // The dialog follows its layout's size hint, so it grows when the error line appears and
    // shrinks when it goes. The width of 420 then comes from children fixed at kInner plus the
    // margins.
    stack->setSizeConstraint(QLayout::SetFixedSize);

    stack->addLayout(buildHeader(comment, discussion));
    stack->addLayout(buildReasons(discussion));
    stack->addLayout(buildDetails(discussion));

    m_error->setMaxLines(0);
    m_error->setFixedWidth(kInner);
    stack->addWidget(m_error);

    stack->addLayout(buildButtons(discussion));

    // Connected after the rows are built, so that checking "Choose…" by default is not taken for a
    // choice. The two calls below need the finished widgets as well.
    connectControls();
    applyRadioLook();
    refresh();
}

// The title over the comment's author (the discussion) or its words (the reader).
QLayout* ReportCommentSheet::buildHeader(const CommentItem& comment, bool discussion) {
    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    auto* title =
        new TextLabel(u"Report comment"_s, Palette::font(17, QFont::Bold), Palette::Role::ink, this);
    title->setFixedWidth(kInner);
    header->addWidget(title);
    if (discussion) {
        // Isolating the name keeps a right-to-left one from reordering the dot and the time behind
        // it.
        m_second = new TextLabel(u"By "_s + bidiIsolated(comment.name) + u" · "_s + comment.timeAgo(),
                                 Palette::font(12), Palette::Role::ink2, this);
        m_second->setMaxLines(1);
    } else {
        m_second =
            new TextLabel(u"“"_s + comment.body + u"”"_s, Palette::font(12.5), Palette::Role::ink2, this);
        m_second->setMaxLines(3);
    }
    m_second->setFixedWidth(kInner);
    header->addWidget(m_second);
    return header;
}

// The discussion starts with nothing checked. The reader starts on "Choose…", which stands for an
// empty reason and lets the user return to it, since a click cannot uncheck a button in an
// exclusive group.
QLayout* ReportCommentSheet::buildReasons(bool discussion) {
    auto* reasons = new QVBoxLayout;
    reasons->setSpacing(6);
    auto* what = heading(u"What’s wrong?"_s, this);
    reasons->addWidget(what);
    m_group->setExclusive(true);
    if (!discussion) {
        m_choose = new QRadioButton(u"Choose…"_s, this);
        m_choose->setChecked(true);
        m_group->addButton(m_choose);
        reasons->addWidget(m_choose);
    }
    // The label doubles as the value: connectControls hands the button's text to the model, which
    // puts it in the report.
    for (const QString& reason : CommentReport::reasons()) {
        auto* button = new QRadioButton(reason, this);
        button->setFont(Palette::font(13));
        m_group->addButton(button);
        m_reasons.append(button);
        reasons->addWidget(button);
    }
    return reasons;
}

QLayout* ReportCommentSheet::buildDetails(bool discussion) {
    auto* details = new QVBoxLayout;
    details->setSpacing(6);
    details->addWidget(heading(u"Details (optional)"_s, this));
    if (discussion)
        m_details->setPlaceholder(u"Describe the problem"_s);
    m_details->field()->setAccessibleName(u"Details (optional)"_s);
    m_details->setFixedWidth(kInner);
    details->addWidget(m_details);
    return details;
}

QLayout* ReportCommentSheet::buildButtons(bool discussion) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (discussion) {
        m_spinner = new Spinner(16, this);
        buttons->addWidget(m_spinner, 0, Qt::AlignVCenter);
    }
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    return buttons;
}

void ReportCommentSheet::connectControls() {
    // Switching buttons fires this twice, once with off for the old button and once with on for
    // the new one. Only the latter sets the reason.
    connect(m_group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool on) {
        if (on)
            m_model->setReason(button == m_choose ? QString() : button->text());
    });
    connect(m_details, &CommentEditor::textChanged, this, [this] {
        // When a 401st character is added at the end, the cut text equals what the model already
        // holds, so setDetails emits nothing; the comparison here still puts the field back. The
        // reader's model keeps the text whole, and its field is left alone.
        m_model->setDetails(m_details->text());
        // The discussion's sheet keeps what fits.
        if (m_details->text() != m_model->details())
            m_details->setText(m_model->details());
    });
    connect(m_details, &CommentEditor::submitted, m_model, &CommentReport::send);
    connect(m_send, &QAbstractButton::clicked, m_model, &CommentReport::send);
    // Escape reaches QDialog::reject, the same as Cancel.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_model, &CommentReport::changed, this, &ReportCommentSheet::refresh);
    connect(m_model, &CommentReport::finished, this, &QDialog::accept);
    connect(&Appearance::instance(), &Appearance::changed, this, [this] {
        m_details->setLook(detailsLook());
        applyRadioLook();
    });
}

// open() returns at once, so results arrive through the callbacks. On a success `done` runs before
// `closed`. If the user cancels during the request, `closed` runs first and `done` may still
// follow, so what `done` captures has to stay valid after the sheet has gone. The returned pointer
// must not be used once the sheet has closed.
ReportCommentSheet* ReportCommentSheet::present(Kind kind, const CommentItem& comment,
                                                std::function<void()> done, std::function<void()> closed,
                                                const CommentsShell& shell, QWidget* parent) {
    auto* sheet =
        new ReportCommentSheet(kind, comment, std::move(done), shell, parent ? parent->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (closed)
        connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)] { closed(); });
    sheet->open();
    return sheet;
}

void ReportCommentSheet::applyRadioLook() {
    // The platform style rings a radio button in a shade darker than the
    // window colour, which vanishes on a dark sheet.
    QPalette p = palette();
    if (Palette::isDark())
        p.setColor(QPalette::Window, Palette::ink3());
    for (QAbstractButton* button : m_group->buttons())
        button->setPalette(p);
}

void ReportCommentSheet::refresh() {
    const CommentReport& m = *m_model;
    m_error->setText(m.error());
    m_error->setVisible(!m.error().isEmpty());
    // This stops clicks only; the Return key is held off by the busy check in CommentReport::send.
    // Cancel stays usable during a request.
    m_send->setEnabled(!m.busy());
    if (m_spinner)
        m_spinner->setVisible(m.busy());
    m_send->setAccessibleDescription(m.busy() ? u"Sending…"_s : QString());
}

void ReportCommentSheet::keyPressEvent(QKeyEvent* event) {
    // Return sends from anywhere in the sheet; Shift+Return is a new line in
    // the details. Our buttons are not push buttons, so QDialog would find
    // no default one.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        m_model->send();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ludora
