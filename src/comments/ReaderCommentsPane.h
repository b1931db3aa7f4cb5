#pragma once

#include "comments/model/CommentsShell.h"
#include "comments/model/ReaderComments.h"
#include "service/CommentItem.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QCheckBox;
class QLayout;
class QScrollArea;

namespace ludora {

class CommentEditor;
class CommentList;
class LinkButton;
class PillButton;
class Spinner;
class TextLabel;

// The column beside the reader's pages with the comments of the open issue,
// one page or one panel: a header with the scope and a close button, the
// list, and the composer (or the way to sign in). Dark in both appearances.
// It reads the issue from its comments model and is told the page the
// reader shows; the reader acts on its signals and gives it the close button
// in its own look.
class ReaderCommentsPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 340;

    // The pane takes `close` into its header and emits closeRequested when it is clicked.
    ReaderCommentsPane(ReaderComments& comments, QAbstractButton* close, const CommentsShell* shell = nullptr,
                       QWidget* parent = nullptr);

    // The page the reader shows (from 1); a post in the whole-issue scope names it.
    void setCurrentPage(int page) { m_page = page; }
    int currentPage() const { return m_page; }

    ReaderComments& comments() const { return *m_comments; }
    // Whether the composer is offered at all for this issue and service.
    bool composerOffered() const;
    bool signedIn() const;

    TextLabel* titleLabel() const { return m_title; }
    TextLabel* subtitleLabel() const { return m_subtitle; }
    LinkButton* wholeDiscussionButton() const { return m_whole; }
    QAbstractButton* closeButton() const { return m_close; }
    CommentList* list() const { return m_list; }
    QScrollArea* scrollArea() const { return m_scroll; }
    Spinner* spinner() const { return m_spinner; }
    TextLabel* emptyLabel() const { return m_empty; }
    bool showsEmptyText() const;
    PillButton* showMoreButton() const { return m_more; }
    CommentEditor* editor() const { return m_editor; }
    QCheckBox* spoilerBox() const { return m_spoiler; }
    PillButton* postButton() const { return m_post; }
    PillButton* signInButton() const { return m_signIn; }
    TextLabel* noteLabel() const { return m_note; }

    // The Post button.
    void postComment();

Q_SIGNALS:
    // The close button: the reader switches the pane off.
    void closeRequested();
    // A row's report action: the reader opens its report sheet.
    void reportRequested(const CommentItem& item);
    // The service took a comment: the reader fetches its comment counts again.
    void posted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QCoro::Task<> postTask(QPointer<ReaderCommentsPane> self, QPointer<ReaderComments> comments,
                                  QString draft, bool spoiler, int page);
    QLayout* buildHeader();
    QWidget* buildList();
    QWidget* buildComposer();
    void connectControls();
    void refresh();
    void updatePostButton();

    QPointer<ReaderComments> m_comments;
    CommentsShell m_shell;
    int m_page = 1;

    TextLabel* m_title;
    TextLabel* m_subtitle;
    LinkButton* m_whole;
    QAbstractButton* m_close;
    QScrollArea* m_scroll;
    CommentList* m_list;
    Spinner* m_spinner;
    QWidget* m_spinnerRow = nullptr;
    TextLabel* m_empty;
    QWidget* m_emptyRow = nullptr;
    PillButton* m_more;
    QWidget* m_moreRow = nullptr;
    QWidget* m_composer;
    CommentEditor* m_editor = nullptr;
    QCheckBox* m_spoiler;
    PillButton* m_post;
    QWidget* m_postRow = nullptr;
    PillButton* m_signIn;
    TextLabel* m_note;
};

} // namespace ludora
