/*
 * Builds the reader's comment column and keeps its widgets in step with a ReaderComments model
 * that it holds only weakly. The constructor assembles header, list and composer, then connects
 * the signals and calls refresh, which works out what shows from the model, the sign-in state and
 * the service's flags. User actions go the other way: paging and scope changes call the model, a
 * post runs in a coroutine that may outlive the pane, and closing or reporting is passed on as a
 * signal.
 */
#include "comments/ReaderCommentsPane.h"

#include "comments/CommentEditor.h"
#include "comments/CommentList.h"
#include "comments/CommentWidgets.h"
#include "comments/model/ReaderComments.h"
#include "components/ButtonStyles.h"
#include "components/Palette.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/TextFunctions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// The pane's own colours, the same in both appearances.
const QColor kBackground(0x0F, 0x16, 0x2A);
const QColor kLine(0x2A, 0x35, 0x53);
const QColor kTitle(0xF3, 0xF5, 0xFB);
const QColor kSecondary(0xA9, 0xB3, 0xCE);
const QColor kAccent(0xFF, 0x70, 0x59);
const QColor kField(0x07, 0x0A, 0x14);

// A plain QWidget paints nothing by itself. With autoFillBackground it fills its one pixel of
// height with the palette's Window colour, so both settings are needed for the line to show.
QWidget* hairline(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, kLine);
    line->setPalette(p);
    return line;
}

TextLabel* paneLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new TextLabel(text, font, Palette::Role::darkInk, parent);
    label->setColor(color);
    label->setMaxLines(0);
    return label;
}

// The close button made by the pane's owner, a child of the pane from the
// start so that it keeps its place among the pane's children.
QAbstractButton* adopted(QAbstractButton* button, QWidget* parent) {
    button->setParent(parent);
    return button;
}

// A row that centres one widget with some room above and below.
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

// Widgets created here without a parent get one when buildList and buildComposer add them to a
// layout. m_shell is the pane's own copy, taken from the shared shell when none is given.
ReaderCommentsPane::ReaderCommentsPane(ReaderComments& comments, QAbstractButton* close,
                                       const CommentsShell* shell, QWidget* parent)
    : QWidget(parent), m_comments(&comments), m_shell(shell ? *shell : CommentsShell::shared()),
      m_title(paneLabel(QString(), Palette::font(16, QFont::DemiBold), kTitle, this)),
      m_subtitle(paneLabel(QString(), Palette::font(12), kSecondary, this)),
      m_whole(
          new LinkButton(u"Show the whole discussion"_s, Palette::font(12, QFont::DemiBold), kAccent, this)),
      m_close(adopted(close, this)), m_scroll(new QScrollArea(this)),
      m_list(new CommentList(CommentListStyle::pane())), m_spinner(new Spinner(16)),
      m_empty(paneLabel(QString(), Palette::font(13), kSecondary, nullptr)),
      m_more(new PillButton(u"Show more"_s, PillButtonStyle{false, true, true})),
      m_composer(new QWidget(this)), m_spoiler(new QCheckBox(u"Spoiler"_s)),
      m_post(new PillButton(u"Post"_s, PillButtonStyle{true, false, true})),
      m_signIn(new PillButton(u"Sign in to join the discussion"_s, PillButtonStyle{false, false, true})),
      m_note(paneLabel(QString(), Palette::font(12), kSecondary, nullptr)) {
    // The platform's controls (the check box, scroll bars) take the dark look too.
    setPalette(Palette::qtPalette(true));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground, false);
    // This changes only the pane's copy, and has to come before connectControls, which connects to
    // signals of m_shell.client().
    if (m_shell.api == nullptr)
        m_shell.api = &comments.api();
    comments.setNeedsSignIn(m_shell.needsSignIn);

    auto* column = new QVBoxLayout(this);
    // The children get 339 of the 340 pixels. paintEvent draws the line in the one left free,
    // where a child would cover it.
    column->setContentsMargins(1, 0, 0, 0); // the leading line
    column->setSpacing(0);

    column->addLayout(buildHeader());
    column->addWidget(hairline(this));
    column->addWidget(buildList(), 1);
    column->addWidget(hairline(this));
    column->addWidget(buildComposer());

    // This has to follow the build calls: buildComposer creates m_editor, and setTabOrder needs
    // both widgets in the same window. Each call starts from the widget that ended the one before,
    // so a new control must be linked in on both sides.
    setTabOrder(m_whole, m_close);
    setTabOrder(m_close, m_list);
    setTabOrder(m_list, m_more);
    setTabOrder(m_more, m_editor);
    setTabOrder(m_editor, m_spoiler);
    setTabOrder(m_spoiler, m_post);
    setTabOrder(m_post, m_signIn);

    connectControls();
    refresh();
}

// The scope's title and subtitle, the way back to the whole discussion, the close button.
QLayout* ReaderCommentsPane::buildHeader() {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 10);
    header->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addSpacing(2);
    texts->addWidget(m_whole, 0, Qt::AlignLeft);
    header->addLayout(texts, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);
    return header;
}

// The comments, the spinner, the empty text and "Show more", in one scroll.
QWidget* ReaderCommentsPane::buildList() {
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(14, 8, 14, 8);
    list->setSpacing(0);
    list->addWidget(m_list);
    // refresh hides the row and not just the spinner, so the 16 pixels above and below go with it.
    // The empty text and "Show more" have rows for the same reason.
    m_spinnerRow = centred(m_spinner, 16, 16, content);
    list->addWidget(m_spinnerRow);
    m_emptyRow = new QWidget(content);
    auto* emptyRow = new QVBoxLayout(m_emptyRow);
    emptyRow->setContentsMargins(0, 16, 0, 16);
    emptyRow->addWidget(m_empty);
    list->addWidget(m_emptyRow);
    m_moreRow = centred(m_more, 8, 8, content);
    list->addWidget(m_moreRow);
    list->addStretch(1);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a stop of its own would show nothing
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the page's controls are the stops
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content covers what the pane paints itself, so it needs the same background colour of
    // its own.
    QPalette fill = content->palette();
    fill.setColor(QPalette::Window, kBackground);
    content->setPalette(fill);
    content->setAutoFillBackground(true);
    return m_scroll;
}

// The editor with the spoiler box and Post, or the way to sign in, and a note.
QWidget* ReaderCommentsPane::buildComposer() {
    CommentEditor::Look look;
    look.fill = kField;
    look.line = kLine;
    look.text = kTitle;
    look.placeholder = Palette::color(Palette::Role::ink3, true);
    look.radius = 8;
    look.fontSize = 13;
    look.inset = 8;
    m_editor = new CommentEditor(look, m_composer);
    auto* composer = new QVBoxLayout(m_composer);
    composer->setContentsMargins(12, 12, 12, 12);
    composer->setSpacing(8);
    composer->addWidget(m_editor);
    m_postRow = new QWidget(m_composer);
    auto* postRow = new QHBoxLayout(m_postRow);
    postRow->setContentsMargins(0, 0, 0, 0);
    m_spoiler->setFont(Palette::font(12));
    postRow->addWidget(m_spoiler, 0, Qt::AlignVCenter);
    postRow->addStretch(1);
    postRow->addWidget(m_post, 0, Qt::AlignVCenter);
    composer->addWidget(m_postRow);
    // The button takes the place of the editor and the Post row, which refresh hides whenever it
    // shows this one.
    m_signIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    composer->addWidget(m_signIn);
    m_note->setParent(m_composer);
    composer->addWidget(m_note);
    return m_composer;
}

void ReaderCommentsPane::connectControls() {
    connect(m_whole, &QAbstractButton::clicked, this, [this] {
        if (m_comments)
            m_comments->reset();
    });
    connect(m_close, &QAbstractButton::clicked, this, &ReaderCommentsPane::closeRequested);
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        if (m_comments)
            m_comments->load();
    });
    // The list was told at the last refresh whether reporting is possible; the check here goes by
    // the state at the click.
    connect(m_list, &CommentList::reportRequested, this, [this](const CommentItem& item) {
        if (signedIn())
            Q_EMIT reportRequested(item);
    });
    connect(m_list, &CommentList::copied, this, [this] { m_shell.toast(u"Comment copied"_s, false); });
    connect(m_editor, &CommentEditor::textChanged, this, &ReaderCommentsPane::updatePostButton);
    connect(m_editor, &CommentEditor::submitted, this, &ReaderCommentsPane::postComment);
    connect(m_post, &QAbstractButton::clicked, this, &ReaderCommentsPane::postComment);
    connect(m_signIn, &QAbstractButton::clicked, this, [this] { m_shell.signIn(); });
    connect(m_comments, &ReaderComments::changed, this, &ReaderCommentsPane::refresh);
    connect(&m_shell.client(), &Api::userChanged, this, &ReaderCommentsPane::refresh);
    connect(&m_shell.client(), &Api::flagsChanged, this, &ReaderCommentsPane::refresh);
}

// isHidden reads the row's own flag, so the answer holds even while the pane is not on screen,
// when isVisible would be false.
bool ReaderCommentsPane::showsEmptyText() const {
    return !m_emptyRow->isHidden();
}

bool ReaderCommentsPane::signedIn() const {
    return m_shell.signedIn();
}

// Needs a chapter in the model that is not downloaded, with comments switched off neither for the
// chapter nor by the service's flag. A chapter without a commentsEnabled value counts as enabled.
// Sign-in plays no part here: refresh uses it to choose between the editor and the sign-in button.
bool ReaderCommentsPane::composerOffered() const {
    if (!m_comments || !m_comments->chapter())
        return false;
    const ChapterPages& chapter = *m_comments->chapter();
    return !chapter.downloaded && chapter.commentsEnabled.value_or(true) &&
           jsonBool(m_shell.client().flags(), "comments", true);
}

void ReaderCommentsPane::refresh() {
    if (!m_comments)
        return;
    const ReaderComments& c = *m_comments;
    const bool whole = c.wholeIssue();
    m_title->setText(c.title());
    m_subtitle->setText(whole ? u"Comments about issues you haven’t read yet stay covered."_s
                              : u"Comments about this part of the issue."_s);
    m_whole->setVisible(!whole);

    const bool signedIn = this->signedIn();
    m_list->setCanReport(signedIn);
    m_list->setReported(c.reported());
    // refresh also runs when the user or the flags change, so the items are handed over only if
    // they differ.
    if (m_list->items() != c.items())
        m_list->setItems(c.items());
    m_list->setVisible(!c.items().isEmpty());

    m_spinnerRow->setVisible(c.loading());
    // Only a finished load with no comments and no note counts as empty. While loading the spinner
    // shows instead, and a note takes precedence over the invitation to be the first.
    const bool empty = !c.loading() && c.loaded() && c.items().isEmpty() && c.note().isEmpty();
    m_empty->setText(whole ? u"No comments yet. Be the first to share your thoughts."_s
                           : u"No comments here yet. Be the first."_s);
    m_emptyRow->setVisible(empty);
    // The spinner stands in for the button during a load, so it cannot be clicked again meanwhile.
    m_moreRow->setVisible(c.hasMore() && !c.loading());

    const bool offered = composerOffered();
    m_editor->setVisible(offered && signedIn);
    m_postRow->setVisible(offered && signedIn);
    m_signIn->setVisible(offered && !signedIn);
    m_editor->setPlaceholder(c.placeholder());
    m_post->setText(c.posting() ? u"Posting…"_s : u"Post"_s);
    // "Posting…" is wider than "Post", so the layout has to ask for the button's size again.
    m_post->updateGeometry();
    m_note->setText(c.note());
    m_note->setVisible(!c.note().isEmpty());
    // The note sits inside the composer, so a note alone keeps the composer up. For a downloaded
    // issue with a note, the editor and both buttons are hidden and the note still shows.
    m_composer->setVisible(offered || !c.note().isEmpty());
    updatePostButton();
}

// Runs on each edit as well as from refresh. Blanks at the ends do not count: a draft of five
// spaces is 0 characters against kMinCharacters.
void ReaderCommentsPane::updatePostButton() {
    const bool posting = m_comments && m_comments->posting();
    m_post->setEnabled(!posting &&
                       characterCount(m_editor->text().trimmed()) >= ReaderComments::kMinCharacters);
}

// The editor's own submit also lands here without passing through the button, so the button's
// state and the editor's visibility are checked again; the latter rules out a signed-out reader.
// Draft, spoiler mark and page are copied now, so turning the page during the request does not
// change what is sent.
void ReaderCommentsPane::postComment() {
    if (!m_comments || m_comments->posting() || !m_post->isEnabled() || !m_editor->isVisible())
        return;
    postTask(QPointer<ReaderCommentsPane>(this), m_comments, m_editor->text(), m_spoiler->isChecked(),
             m_page);
}

// Static, with copies and weak pointers, because the pane may be deleted while the post is awaited
// and a member coroutine would then go on with a dangling `this`. The caller drops the returned
// task, which runs on without it.
QCoro::Task<> ReaderCommentsPane::postTask(QPointer<ReaderCommentsPane> self,
                                           QPointer<ReaderComments> comments, QString draft, bool spoiler,
                                           int page) {
    if (!comments)
        co_return;
    const bool accepted = co_await comments->post(draft, spoiler, page);
    // The pane has to be tested after the await, since it may have gone in between. A comment that
    // was not accepted leaves the draft and the spoiler box as they were, ready for another try.
    if (!accepted || !self)
        co_return;
    self->m_editor->setText(QString());
    self->m_spoiler->setChecked(false);
    Q_EMIT self->posted();
}

void ReaderCommentsPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.fillRect(QRect(0, 0, 1, height()), kLine);
}

} // namespace ludora
