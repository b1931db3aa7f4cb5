#pragma once

#include "comments/model/CommentReport.h"

#include <QDialog>
#include <QList>
#include <functional>

class QButtonGroup;
class QLayout;
class QRadioButton;

namespace ludora {

class CommentEditor;
class PillButton;
class Spinner;
class TextLabel;

// The small sheet that reports a comment to the moderators: what is wrong,
// optional details, Cancel and Send. The discussion's sheet names the
// author and time and cuts details at 400 characters; the reader's quotes
// the comment and starts on "Choose…". Closing it while its request runs
// leaves the request to finish on its own (the thank-you toast and `done`
// still follow a success); the closed sheet itself is never touched again.
class ReportCommentSheet final : public QDialog {
    Q_OBJECT
public:
    using Kind = CommentReport::Kind;
    static constexpr int kWidth = 420;

    ReportCommentSheet(Kind kind, const CommentItem& comment, std::function<void()> done,
                       const CommentsShell& shell = CommentsShell::shared(), QWidget* parent = nullptr);

    // Opens a sheet over `parent`'s window; it deletes itself once closed,
    // after `closed` ran (however it closed).
    static ReportCommentSheet* present(Kind kind, const CommentItem& comment, std::function<void()> done,
                                       std::function<void()> closed, const CommentsShell& shell,
                                       QWidget* parent);

    CommentReport& model() const { return *m_model; }
    QList<QRadioButton*> reasonButtons() const { return m_reasons; }
    QRadioButton* chooseButton() const { return m_choose; } // the reader's "Choose…"; else null
    TextLabel* errorLabel() const { return m_error; }
    TextLabel* secondLine() const { return m_second; }
    PillButton* sendButton() const { return m_send; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* buildHeader(const CommentItem& comment, bool discussion);
    QLayout* buildReasons(bool discussion);
    QLayout* buildDetails(bool discussion);
    QLayout* buildButtons(bool discussion);
    void connectControls();
    void refresh();
    void applyRadioLook();

    CommentReport* m_model;
    QButtonGroup* m_group;
    QList<QRadioButton*> m_reasons;
    QRadioButton* m_choose = nullptr;
    TextLabel* m_second = nullptr;
    CommentEditor* m_details;
    TextLabel* m_error;
    Spinner* m_spinner = nullptr;
    PillButton* m_cancel;
    PillButton* m_send;
};

} // namespace ludora
