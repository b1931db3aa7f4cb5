#pragma once

#include "comments/ReportCommentSheet.h"
#include "comments/model/CommentsModel.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QScrollArea;

namespace ludora {

class CommentEditor;
class CommentList;
class GhostButton;
class IconPillButton;
class PageTitle;
class PillButton;
class SectionCard;
class Spinner;
class StateView;
class TextLabel;

// The discussion page of one series: a title row with refresh and the way
// back to the comic, a card for writing a comment, and the approved
// comments, page after page, in the one scroll of the page. It loads on its
// first showing; the application calls reload() when its refresh tick moves.
class CommentsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 860;

    CommentsView(qint64 comicId, const QString& title, const CommentsShell& shell = CommentsShell::shared(),
                 QWidget* parent = nullptr);

    CommentsModel& model() const { return *m_model; }
    void reload();

    QScrollArea* scrollArea() const { return m_scroll; }
    GhostButton* refreshButton() const { return m_refresh; }
    QWidget* turnedOffRow() const { return m_off; }
    QWidget* signedInComposer() const { return m_composer; }
    QWidget* signedOutRow() const { return m_signedOut; }
    CommentEditor* editor() const { return m_editor; }
    TextLabel* counterLabel() const { return m_counter; }
    PillButton* postButton() const { return m_post; }
    TextLabel* noteLabel() const { return m_note; }
    PillButton* signInButton() const { return m_signIn; }
    StateView* stateView() const { return m_state; }
    QWidget* listBox() const { return m_listBox; }
    CommentList* list() const { return m_list; }
    PillButton* olderButton() const { return m_older; }
    ReportCommentSheet* reportSheet() const { return m_sheet; }

    // The counter's text: "12 / 2000".
    static QString counterText(qsizetype count);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildComposer();
    void refresh();
    void applyLooks();
    void openReport(const CommentItem& item);

    CommentsModel* m_model;
    bool m_started = false;
    QScrollArea* m_scroll;
    QWidget* m_page = nullptr;
    PageTitle* m_title;
    GhostButton* m_refresh;
    IconPillButton* m_openComic;
    SectionCard* m_card;
    QWidget* m_off = nullptr;
    QWidget* m_composer = nullptr;
    CommentEditor* m_editor = nullptr;
    QCheckBox* m_spoiler = nullptr;
    TextLabel* m_counter = nullptr;
    Spinner* m_postSpinner = nullptr;
    PillButton* m_post = nullptr;
    TextLabel* m_note = nullptr;
    QWidget* m_signedOut = nullptr;
    PillButton* m_signIn = nullptr;
    StateView* m_state;
    QWidget* m_listBox;
    CommentList* m_list;
    QWidget* m_spinnerRow = nullptr;
    Spinner* m_spinner;
    QWidget* m_olderRow = nullptr;
    PillButton* m_older;
    QPointer<ReportCommentSheet> m_sheet;
};

} // namespace ludora
