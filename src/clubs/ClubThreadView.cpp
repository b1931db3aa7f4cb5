/*
 * Shows the posts of one club thread above a composer, with a row widget for each post. Typing
 * flows from the editor into ClubThreadModel, and each change of the model flows back through
 * refresh, which sets visibility, rebuilds the rows when the posts differ and corrects the
 * editor's text. Removing a post takes several steps: the row emits its id, the model notes the
 * request, a confirm sheet opens, and its answer goes back to the model. Loading starts at the
 * first showing, not in the constructor.
 */
#include "clubs/ClubThreadView.h"
#include "service/TextFunctions.h"

#include "comments/CommentWidgets.h"
#include "components/ButtonStyles.h"
#include "components/CommentRow.h"
#include "components/ConfirmSheet.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/StateView.h"
#include "service/TextFunctions.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

// Keeps its own copy of the post, which ClubThreadView::refresh later compares with the model's to
// decide whether the row is still right. The spoken name is built from author and time, such as
// "Ana, 2h"; a name of blanks leaves the time alone.
ClubPostRow::ClubPostRow(const ClubPost& post, QWidget* parent) : QWidget(parent), m_post(post) {
    setAttribute(Qt::WA_Hover);
    const QString when = post.item.timeAgo();
    const QString author = trimSpacesAndTabs(post.item.name);
    setAccessibleName(accessibleText(author.isEmpty() ? when : author + u", "_s + when));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    // Club posts are never covered: everyone in the thread has read the issue.
    row->addWidget(new CommentRow(post.item, true, {}, false, this), 1);
    if (post.canDelete) {
        // Made just for posts that may be removed. Otherwise m_trash stays null, which showTrash
        // and the tab chain in refresh both test for.
        m_trash = new GhostButton(u"trash"_s, GhostButtonStyle{26, Palette::Role::danger}, this);
        m_trash->setToolTip(u"Remove this post"_s);
        m_trash->setAccessibleName(u"Remove this post"_s);
        // Hidden by transparency only, so it keeps its place and its tab stop.
        auto* fade = new QGraphicsOpacityEffect(m_trash);
        fade->setOpacity(0);
        m_trash->setGraphicsEffect(fade);
        m_trash->installEventFilter(this);
        auto* trashColumn = new QVBoxLayout;
        trashColumn->setContentsMargins(0, 4, 0, 0);
        trashColumn->addWidget(m_trash);
        // The stretch holds the button at the top of the row when a long post makes it tall.
        trashColumn->addStretch(1);
        row->addLayout(trashColumn);
        // The row removes nothing itself: it reports the id and leaves the question and the
        // deletion to its owner.
        connect(m_trash, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_post.item.id); });
    }
}

// Enter and leave both end here. An unchanged state returns early; a change updates the button's
// opacity and repaints the background together.
void ClubPostRow::setHover(bool hover) {
    if (hover == m_hover)
        return;
    m_hover = hover;
    showTrash();
    update();
}

// Under the pointer, or while it has the focus, so Tab shows where it is.
void ClubPostRow::showTrash() {
    if (!m_trash)
        return;
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_trash->graphicsEffect()))
        fade->setOpacity(m_hover || m_trash->hasFocus() ? 1 : 0);
}

bool ClubPostRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_trash && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showTrash(); // the focus widget is already the new one
    return QWidget::eventFilter(watched, event);
}

void ClubPostRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHover(true);
}

void ClubPostRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHover(false);
}

void ClubPostRow::copyText() const {
    QGuiApplication::clipboard()->setText(m_post.item.body);
}

// The actions belong to the given parent and are destroyed with it. Separator and remove action
// come as a pair, so a post that cannot be removed gets a menu with Copy text alone.
QList<QAction*> ClubPostRow::menuActions(QObject* parent) {
    QList<QAction*> actions;
    auto* copy = new QAction(u"Copy text"_s, parent);
    connect(copy, &QAction::triggered, this, &ClubPostRow::copyText);
    actions << copy;
    if (m_post.canDelete) {
        auto* divider = new QAction(parent);
        divider->setSeparator(true);
        auto* remove = new QAction(u"Remove post"_s, parent);
        connect(remove, &QAction::triggered, this, [this] { Q_EMIT removeRequested(m_post.item.id); });
        actions << divider << remove;
    }
    return actions;
}

void ClubPostRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // The menu is the parent of its own actions, so they go away with it when this method returns.
    menu.addActions(menuActions(&menu));
    menu.exec(event->globalPos());
}

void ClubPostRow::paintEvent(QPaintEvent*) {
    if (!m_hover)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::surface2();
    // Partly transparent, so the page's background shows through the hover tint.
    fill.setAlphaF(0.6);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(path, fill);
}

// Members are initialised in the order the header declares them, not the order written here.
// m_model stands first there and must stay ahead of m_title and m_empty, which read their texts
// from it.
ClubThreadView::ClubThreadView(qint64 clubId, const QString& clubName, const QString& comicTitle,
                               qint64 chapterId, const QString& label, std::function<void()> back,
                               const CommentsShell& shell, QWidget* parent)
    : QWidget(parent),
      m_model(new ClubThreadModel(clubId, clubName, comicTitle, chapterId, label, shell, this)),
      m_scroll(new QScrollArea(this)), m_title(new PageTitle(m_model->pageTitle(), comicTitle)),
      m_back(new IconPillButton(u"chevron.left"_s, u"Back to the club"_s, PillButtonStyle{false, false})),
      m_empty(new StateView({u"bubble.left.and.bubble.right"_s,
                             u"No posts yet"_s,
                             m_model->emptyText(),
                             std::nullopt,
                             {},
                             false})),
      m_editor(new QPlainTextEdit), m_post(new PillButton(u"Post"_s, PillButtonStyle{true, false})) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll, 1);
    m_scroll->setFocusPolicy(Qt::NoFocus); // a stop of its own would show nothing
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the page's controls are the stops
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and with it where the posts
    // wrap.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Together with buildComposer this creates the widgets refresh works on, so both must run
    // before the first refresh below.
    buildPage();

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    outer->addWidget(divider);

    outer->addWidget(buildComposer());

    setTabOrder(m_back, m_editor);
    setTabOrder(m_editor, m_post);

    // The callback is moved into the connection and may be empty, in which case Back does nothing.
    connect(m_back, &QAbstractButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // Keeps the model's text equal to the editor's, which is also what lets refresh see that
        // it has nothing to write back.
        m_model->setText(m_editor->toPlainText());
        // Grows with its text, one to five lines.
        const int lines = std::clamp(int(m_editor->document()->size().height()), 1, 5);
        // A QPlainTextEdit document reports its height in lines, not pixels. With a line spacing
        // of 18, three lines give 3 * 18 + 14 = 68 pixels; eight lines are cut to five and give
        // 104, after which the editor scrolls.
        const int lh = QFontMetrics(m_editor->font()).lineSpacing();
        m_editor->setFixedHeight(lines * lh + 14);
    });
    connect(m_post, &QAbstractButton::clicked, m_model, &ClubThreadModel::post);
    connect(m_model, &ClubThreadModel::changed, this, &ClubThreadView::refresh);
    connect(&Appearance::instance(), &Appearance::changed, this, &ClubThreadView::refresh);
    // The first pass shows the spinner or the posts according to the model and sets the palettes.
    refresh();
}

// The scrolled page: the title with Back, the spinner, the posts or the empty state.
void ClubThreadView::buildPage() {
    m_page = new QWidget;
    auto* column = new QVBoxLayout(m_page);
    column->setContentsMargins(28, 8, 28, 20);
    column->setSpacing(12);
    m_title->addTrailing(m_back);
    column->addWidget(m_title);
    m_spinnerRow = new QWidget(m_page);
    auto* spin = new QHBoxLayout(m_spinnerRow);
    spin->setContentsMargins(0, 20, 0, 20);
    spin->addStretch(1);
    spin->addWidget(new Spinner(16, m_spinnerRow));
    spin->addStretch(1);
    column->addWidget(m_spinnerRow);
    m_list = new QWidget(m_page);
    m_list->setMaximumWidth(900);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(4);
    // No alignment: the list takes the column's width up to its maximum, so
    // posts wrap there rather than at their own preferred width.
    column->addWidget(m_list);
    column->addWidget(m_empty);
    column->addStretch(1);
    // The scroll area takes ownership of the page here.
    m_scroll->setWidget(m_page);
    // The fill uses the palette's Window colour, which refresh sets from the current appearance.
    m_page->setAutoFillBackground(true);
}

// The composer under the page: an editor of one to five lines, the spinner and Post.
QWidget* ClubThreadView::buildComposer() {
    m_composerRow = new QWidget(this);
    m_composerRow->setAutoFillBackground(true);
    auto* composer = new QHBoxLayout(m_composerRow);
    composer->setContentsMargins(28, 12, 28, 12);
    composer->setSpacing(10);
    m_editor->setPlaceholderText(u"Write something about this issue"_s);
    m_editor->setAccessibleName(u"Write something about this issue"_s);
    // Tab leaves the editor for the next control instead of typing a tab character, so Post can be
    // reached by keyboard.
    m_editor->setTabChangesFocus(true);
    m_editor->setMaximumWidth(900);
    m_editor->setFont(Palette::font(13));
    const int line = QFontMetrics(m_editor->font()).lineSpacing();
    m_editor->setMinimumHeight(line + 14);
    m_editor->setMaximumHeight(line * 5 + 14);
    // Starts one line high. The 14 pixels of extra height must match the sum in the textChanged
    // handler, or the editor jumps at the first key.
    m_editor->setFixedHeight(line + 14);
    m_editor->installEventFilter(this);
    // Aligned to the bottom like the spinner and Post, so these stay level with the last line
    // while the editor grows upwards.
    composer->addWidget(m_editor, 1, Qt::AlignBottom);
    m_sendSpinner = new Spinner(14, m_composerRow);
    composer->addWidget(m_sendSpinner, 0, Qt::AlignBottom);
    m_post->setToolTip(u"Post (Ctrl+Return)"_s);
    m_post->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    composer->addWidget(m_post, 0, Qt::AlignBottom);
    composer->addStretch(0);
    return m_composerRow;
}

// Posts on Ctrl with either Return or the keypad's Enter. Returning true swallows the key, so the
// editor does not add a line break as well; other keys go on to the editor.
bool ClubThreadView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            m_model->post();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClubThreadView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears; the flag keeps that from loading the
    // thread again.
    if (!m_started) {
        m_started = true;
        m_model->load();
    }
}

// Opens the confirm sheet for the post the model has noted. Without such a post, or with a sheet
// still visible, it does nothing, so two quick clicks lead to one sheet.
void ClubThreadView::askRemove() {
    // A sheet already closed may linger until it is deleted.
    if ((m_removeSheet && m_removeSheet->isVisible()) || !m_model->deleting())
        return;
    // The callback is handed to the sheet, so it holds a guarded pointer and does nothing once
    // this view is gone.
    const QPointer<ClubThreadView> self(this);
    m_removeSheet = ConfirmSheet::present({u"Remove this post?"_s, QString(), u"Remove"_s,
                                           [self] {
                                               if (self)
                                                   self->m_model->confirmRemove();
                                           }},
                                          this);
    // Turning the sheet down must reach the model too, so that the noted request is withdrawn.
    connect(m_removeSheet, &QDialog::rejected, this, [this] { m_model->cancelRemove(); });
}

void ClubThreadView::refresh() {
    const ClubThreadModel& m = *m_model;
    // Exactly one of the three shows: the spinner before loading ends, then either the list or the
    // empty state.
    m_spinnerRow->setVisible(!m.loaded());
    m_list->setVisible(m.loaded() && !m.items().isEmpty());
    m_empty->setVisible(m.loaded() && m.items().isEmpty());

    // The rows are kept when they still match the posts one by one, so a change such as typed text
    // does not cost them their hover, focus or open menu. The loop stops at the first difference:
    // with three posts and a change in the second, the third is not compared.
    bool same = m_rows.size() == m.items().size();
    for (qsizetype i = 0; same && i < m_rows.size(); ++i)
        same = m_rows[i]->post().item == m.items()[i].item &&
               m_rows[i]->post().canDelete == m.items()[i].canDelete;
    if (!same) {
        // Deletes at once rather than later; a deleted widget leaves its layout by itself. The
        // list is cleared right after, so no dangling pointer remains in it.
        qDeleteAll(m_rows);
        m_rows.clear();
        for (const ClubPost& post : m.items()) {
            auto* row = new ClubPostRow(post, m_list);
            connect(row, &ClubPostRow::removeRequested, this, [this](qint64 id) {
                // This may change the model and bring refresh round again, so it comes first and
                // the sheet follows in the next turn of the event loop.
                m_model->askRemove(id);
                // Queued, so the row that asked is not deleted under its own click.
                QTimer::singleShot(0, this, &ClubThreadView::askRemove);
            });
            m_listLayout->addWidget(row);
            // Appended in the order of the posts, which the comparison by index above depends on.
            m_rows.append(row);
        }
        // Rows come after the composer was made: Tab walks them in reading
        // order, between the back button and the composer.
        QWidget* previous = m_back;
        // Rows without a trash button are passed over. If the first and third of three posts can
        // be removed, the chain is Back, first trash, third trash, editor, Post.
        for (ClubPostRow* row : std::as_const(m_rows)) {
            if (row->trashButton()) {
                setTabOrder(previous, row->trashButton());
                previous = row->trashButton();
            }
        }
        setTabOrder(previous, m_editor);
        setTabOrder(m_editor, m_post);
    }

    // Writes only when the texts differ. setPlainText resets the cursor and the undo history, so
    // doing it at each key would spoil typing; the test also ends the loop of textChanged, model
    // and refresh.
    if (m_editor->toPlainText() != m.text())
        m_editor->setPlainText(m.text());
    m_sendSpinner->setVisible(m.sending());
    // Post and the spinner take turns, so there is no button to click while a post is being sent.
    m_post->setVisible(!m.sending());
    m_post->setEnabled(m.canPost());

    // A palette stores fixed colours, so both are set again on each refresh, including the one
    // that Appearance::changed triggers.
    QPalette page = m_page->palette();
    page.setColor(QPalette::Window, Palette::background());
    m_page->setPalette(page);
    QPalette card = m_composerRow->palette();
    card.setColor(QPalette::Window, Palette::surface());
    m_composerRow->setPalette(card);
}

void ClubThreadView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
