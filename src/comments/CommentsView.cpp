/*
 * Builds the discussion page of one comic and keeps its widgets in step with a CommentsModel. User
 * actions go to the model, and its changed signal leads back to refresh(), which reads the state
 * anew and sets texts, visibility and enabled flags from it. Typed text takes this round trip too,
 * so the editor is written to only where its text differs from the model's. The first load waits
 * for the first show event. Reports open in a sheet whose callbacks hold the model through a
 * guarded pointer.
 */
#include "comments/CommentsView.h"

#include "comments/CommentEditor.h"
#include "comments/CommentList.h"
#include "comments/CommentWidgets.h"
#include "comments/ReportCommentSheet.h"
#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Takes the palette's colours at the moment of the call. The result does not follow a later
// appearance change, so applyLooks() hands the editor a new one each time.
CommentEditor::Look editorLook() {
    CommentEditor::Look look;
    look.fill = Palette::surface2();
    look.line = Palette::line();
    look.focusLine = Palette::accent();
    look.text = Palette::ink();
    look.placeholder = Palette::ink3();
    look.radius = 12;
    look.fontSize = 13.5;
    look.inset = 8;
    look.minHeight = 96;
    look.maxHeight = 220;
    return look;
}

// A symbol in a palette colour, redrawn when the appearance changes.
class SymbolLabel final : public QWidget {
public:
    SymbolLabel(QString symbol, int size, Palette::Role role, QWidget* parent)
        : QWidget(parent), m_symbol(std::move(symbol)), m_size(size), m_role(role) {
        setFixedSize(size, size);
        // The role is stored, not the colour, and paintEvent() looks the colour up, so a repaint
        // is enough to recolour the symbol.
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, Icons::pixmap(m_symbol, m_size, Palette::color(m_role), devicePixelRatioF()));
    }

private:
    QString m_symbol;
    int m_size;
    Palette::Role m_role;
};

// Puts the child between two equal stretches in a new row owned by parent. refresh() hides the
// returned row rather than the child, so the margins above and below go with it.
QWidget* centred(QWidget* child, int above, int below, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, above, 0, below);
    layout->addStretch(1);
    layout->addWidget(child);
    layout->addStretch(1);
    return row;
}

} // namespace

// QString::number() adds no group separators, so 1500 takes four digits, as the counter's fixed
// width in buildComposer() assumes.
QString CommentsView::counterText(qsizetype count) {
    return QString::number(count) + u" / "_s + QString::number(CommentsModel::kMaxCharacters);
}

// Several widgets start without a parent and are adopted in the body, when a layout or the title
// row takes them in. One left out would have no owner, and showing it would open a window of its
// own.
CommentsView::CommentsView(qint64 comicId, const QString& title, const CommentsShell& shell, QWidget* parent)
    : QWidget(parent), m_model(new CommentsModel(comicId, title, shell, this)),
      m_scroll(new QScrollArea(this)), m_title(new PageTitle(u"Discussion"_s, title)),
      m_refresh(new GhostButton(u"arrow.clockwise"_s, GhostButtonStyle{32, Palette::Role::ink})),
      m_openComic(new IconPillButton(u"book"_s, u"Open comic"_s, PillButtonStyle{false, true})),
      m_card(new SectionCard(
          u"Join the discussion"_s,
          u"Comments are checked by moderators. Mark spoilers so readers can choose to reveal them."_s)),
      m_state(new StateView({})), m_listBox(new QWidget),
      m_list(new CommentList(CommentListStyle::discussion())), m_spinner(new Spinner(16)),
      m_older(new PillButton(u"Older comments"_s, PillButtonStyle{false, false})) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a stop of its own would show nothing
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, so long texts wrap and only the height is left to
    // scroll.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the page's controls are the stops
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* page = new QWidget;
    m_page = page;
    auto* band = new QHBoxLayout(page);
    band->setContentsMargins(28, 12, 28, 32);
    band->setSpacing(0);
    auto* column = new QWidget(page);
    column->setMaximumWidth(kMaxWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(18);
    // The column has the only stretch factor and grows first, up to kMaxWidth; what is left goes
    // to the two sides equally. In a viewport of 1200, the margins leave 1144, the column takes
    // 860 and each side gets 142.
    band->addStretch(0);
    band->addWidget(column, 1);
    band->addStretch(0);

    // The title row.
    m_title->setParent(column);
    m_refresh->setToolTip(u"Refresh comments"_s);
    m_refresh->setAccessibleName(u"Refresh comments"_s);
    // The title is outside text: a plain setToolTip() would show it as rich text if it looked like
    // markup, and a right-to-left title could reorder the words around it.
    setPlainToolTip(m_openComic, u"Go to "_s + bidiIsolated(title));
    m_title->addTrailing(m_refresh);
    m_title->addTrailing(m_openComic);
    stack->addWidget(m_title);

    // The composer card.
    buildComposer();
    stack->addWidget(m_card);

    // The list area.
    stack->addWidget(m_state);
    auto* listColumn = new QVBoxLayout(m_listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(10);
    auto* hint =
        new TextLabel(u"Comments about issues you haven’t read yet stay covered — click one to reveal it."_s,
                      Palette::font(12), Palette::Role::ink2, m_listBox);
    hint->setMaxLines(0);
    listColumn->addWidget(hint);
    listColumn->addWidget(m_list);
    m_spinnerRow = centred(m_spinner, 8, 8, m_listBox);
    listColumn->addWidget(m_spinnerRow);
    m_olderRow = centred(m_older, 0, 0, m_listBox);
    listColumn->addWidget(m_olderRow);
    stack->addWidget(m_listBox);
    stack->addStretch(1);
    m_scroll->setWidget(page);
    applyLooks();

    // Reading order: the title row, the composer, then the comments.
    QList<QWidget*> order;
    // setTabOrder() needs both widgets in one window, so this comes after the controls have their
    // places in the page. Tab passes over hidden and disabled controls, which is why the editor
    // and the sign-in button can both be listed.
    order << m_refresh << m_openComic << m_editor->field() << m_spoiler << m_post << m_signIn
          << m_state->button() << m_list << m_older;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_refresh, &QAbstractButton::clicked, this, &CommentsView::reload);
    connect(m_openComic, &QAbstractButton::clicked, m_model, &CommentsModel::openComic);
    connect(m_older, &QAbstractButton::clicked, this, [this] { m_model->load(false); });
    // A report goes through the model: the list's signal calls startReport(), and the sheet opens
    // on the model's own reportRequested signal, connected below.
    connect(m_list, &CommentList::reportRequested, m_model, &CommentsModel::startReport);
    connect(m_list, &CommentList::copied, this,
            [this] { m_model->shell().toast(u"Comment copied"_s, false); });
    connect(m_model, &CommentsModel::reportRequested, this, &CommentsView::openReport);
    connect(m_model, &CommentsModel::changed, this, &CommentsView::refresh);
    connect(&Appearance::instance(), &Appearance::changed, this, &CommentsView::applyLooks);
    // Sets the first state without waiting for a signal. It touches the composer's widgets and
    // both centred rows, so it has to stay after they are made.
    refresh();
}

// Makes three alternatives in the one card: the turned-off notice, the editor with its controls,
// and the sign-in row. All three stay alive and refresh() shows exactly one: the notice when
// comments are closed, otherwise the editor or the sign-in row, depending on whether somebody is
// signed in.
void CommentsView::buildComposer() {
    // Comments turned off.
    m_off = new QWidget(m_card);
    auto* off = new QHBoxLayout(m_off);
    off->setContentsMargins(0, 0, 0, 0);
    off->setSpacing(8);
    // Aligned to the top, so the symbol stays beside the first line when the text wraps.
    off->addWidget(
        new SymbolLabel(u"bubble.left.and.exclamationmark.bubble.right"_s, 16, Palette::Role::ink2, m_off), 0,
        Qt::AlignTop);
    auto* offText = new TextLabel(CommentsModel::kTurnedOff, Palette::font(13), Palette::Role::ink2, m_off);
    offText->setMaxLines(0);
    off->addWidget(offText, 1);
    m_card->addContent(m_off);

    // Signed in: the editor, its controls and the result line.
    m_composer = new QWidget(m_card);
    auto* composer = new QVBoxLayout(m_composer);
    composer->setContentsMargins(0, 0, 0, 0);
    composer->setSpacing(10);
    m_editor = new CommentEditor(editorLook(), m_composer);
    m_editor->setPlaceholder(u"Share your thoughts about this series…"_s);
    composer->addWidget(m_editor);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    m_spoiler = new QCheckBox(u"Contains spoilers"_s, m_composer);
    m_spoiler->setFont(Palette::font(13));
    controls->addWidget(m_spoiler);
    controls->addStretch(1);
    m_counter = new TextLabel(counterText(0), Palette::font(11.5), Palette::Role::ink3, m_composer);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the longest count, so the numbers do not make it jump.
    m_counter->setFixedWidth(QFontMetrics(Palette::font(11.5)).horizontalAdvance(u"0000 / 0000"_s) + 4);
    controls->addWidget(m_counter);
    m_postSpinner = new Spinner(14, m_composer);
    controls->addWidget(m_postSpinner);
    m_post = new PillButton(u"Post"_s, PillButtonStyle{true, false}, m_composer);
    m_post->setToolTip(u"Post comment (Ctrl+Return)"_s);
    // A disabled button ignores its shortcut, so the keys follow canPost() as the button does.
    // QAbstractButton::setText() replaces the shortcut, so code that changes the title later has
    // to set it again.
    m_post->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    controls->addWidget(m_post);
    composer->addLayout(controls);
    // Starts empty; refresh() sets the text and changes the colour role between success and danger
    // with each note.
    m_note = new TextLabel(QString(), Palette::font(12.5), Palette::Role::success, m_composer);
    m_note->setMaxLines(0);
    composer->addWidget(m_note);
    m_card->addContent(m_composer);

    // Signed out.
    m_signedOut = new QWidget(m_card);
    auto* out = new QHBoxLayout(m_signedOut);
    out->setContentsMargins(0, 0, 0, 0);
    out->setSpacing(12);
    auto* outText = new TextLabel(u"Sign in to share your thoughts about this series."_s, Palette::font(13),
                                  Palette::Role::ink2, m_signedOut);
    outText->setMaxLines(0);
    out->addWidget(outText, 1);
    m_signIn = new PillButton(u"Sign in to join the discussion"_s, PillButtonStyle{true, false}, m_signedOut);
    out->addWidget(m_signIn);
    m_card->addContent(m_signedOut);

    // The model has the last word on the text: if it keeps something other than what was typed,
    // the editor takes over the model's version. The comparison also ends the loop, because a
    // textChanged caused by setText() finds both sides equal.
    connect(m_editor, &CommentEditor::textChanged, this, [this] {
        m_model->setText(m_editor->text());
        if (m_editor->text() != m_model->text())
            m_editor->setText(m_model->text());
    });
    connect(m_editor, &CommentEditor::submitted, m_model, &CommentsModel::post);
    connect(m_spoiler, &QCheckBox::toggled, m_model, &CommentsModel::setSpoiler);
    connect(m_post, &QAbstractButton::clicked, m_model, &CommentsModel::post);
    connect(m_signIn, &QAbstractButton::clicked, this, [this] { m_model->shell().signIn(); });
}

// Leaves m_started alone, so a page reloaded before it was ever shown still calls load(true) on
// its first showing.
void CommentsView::reload() {
    m_model->reload();
}

void CommentsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page is shown again on every return to its section: it loads once.
    if (!m_started) {
        // Set before the call, so that another show event during load() cannot start a second one.
        m_started = true;
        m_model->load(true);
    }
}

// Runs once from the constructor and again on each appearance change. It needs m_editor and
// m_page, so the constructor calls it after both exist.
void CommentsView::applyLooks() {
    m_editor->setLook(editorLook());
    // The page fills the scroll's viewport with the page colour.
    QPalette p = m_page->palette();
    p.setColor(QPalette::Window, Palette::background());
    m_page->setPalette(p);
    m_page->setAutoFillBackground(true);
    update();
}

// Sets everything from the model's present state and keeps no record of what changed, so it may
// run at any time and as often as needed.
void CommentsView::refresh() {
    const CommentsModel& m = *m_model;
    m_refresh->setEnabled(!m.loading());

    const bool open = m.commentsOpen();
    const bool signedIn = m.signedIn();
    m_off->setVisible(!open);
    m_composer->setVisible(open && signedIn);
    m_signedOut->setVisible(open && !signedIn);
    // Typing reaches the model before this runs, so the texts agree then and the editor is left
    // alone. A difference means that the model's text was changed, and the editor has to follow.
    if (m_editor->text() != m.text())
        m_editor->setText(m.text());
    m_editor->setEnabled(!m.posting());
    // setChecked() fires toggled, which calls setSpoiler() with the value the model already holds.
    if (m_spoiler->isChecked() != m.spoiler())
        m_spoiler->setChecked(m.spoiler());
    m_counter->setText(counterText(m.characterCount()));
    m_postSpinner->setVisible(m.posting());
    m_post->setEnabled(m.canPost());
    m_note->setVisible(m.note().has_value());
    if (m.note()) {
        m_note->setText(m.note()->text);
        m_note->setColorRole(m.note()->ok ? Palette::Role::success : Palette::Role::danger);
    }

    const CommentsModel::Area area = m.area();
    // The list and the state view exclude each other, so in the comments case the switch below has
    // nothing to fill in.
    m_listBox->setVisible(area == CommentsModel::Area::comments);
    m_state->setVisible(area != CommentsModel::Area::comments);
    switch (area) {
    case CommentsModel::Area::comments:
        break;
    case CommentsModel::Area::loading:
        m_state->setContent(
            {QString(), u"Loading discussion"_s, u"Fetching approved comments…"_s, std::nullopt, {}, true});
        break;
    case CommentsModel::Area::error:
        // An error without a text shows an empty message line; the button still offers another
        // try.
        m_state->setContent({u"exclamationmark.triangle"_s, u"Couldn’t load comments"_s,
                             m.error().value_or(QString()), u"Try again"_s, [this] { reload(); }, false});
        break;
    case CommentsModel::Area::empty:
        m_state->setContent({u"bubble.left.and.bubble.right"_s,
                             u"No comments yet"_s,
                             u"Be the first to share your thoughts."_s,
                             std::nullopt,
                             {},
                             false});
        break;
    }
    m_list->setCanReport(signedIn);
    m_list->setReported(m.reported());
    // refresh() also runs for changes that do not concern the list, such as a new note or the
    // start of posting. The comparison avoids handing over the same comments again.
    if (m_list->items() != m.items())
        m_list->setItems(m.items());
    // The spinner takes the place of the button while a load runs, so the next page cannot be
    // asked for twice. Both rows lie in m_listBox, so they show only when the area is comments.
    m_spinnerRow->setVisible(m.loading());
    m_olderRow->setVisible(!m.loading() && m.hasMore());
}

// Connected to the model's reportRequested signal. m_sheet is a QPointer and turns null by itself
// once the sheet is deleted.
void CommentsView::openReport(const CommentItem& item) {
    // The callbacks run later, when the item reference may no longer be valid and the model may be
    // gone. They therefore hold a copy of the id and a guarded pointer, and do nothing without a
    // model.
    const QPointer<CommentsModel> model(m_model);
    const qint64 id = item.id;
    m_sheet = ReportCommentSheet::present(
        CommentReport::Kind::discussion, item,
        [model, id] {
            if (model)
                model->markReported(id);
        },
        [model] {
            if (model)
                model->endReport();
        },
        m_model->shell(), this);
}

void CommentsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The scroll area's viewport does not fill itself, so this colour shows wherever the page does
    // not cover it.
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
