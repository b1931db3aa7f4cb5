#pragma once

#include "comments/model/CommentsShell.h"
#include "service/CommentItem.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

// The state of one comment report sheet: the reason, the details, the error
// line and the request. The two sheets (the discussion's and the reader's)
// differ only in a few points, chosen by `Kind`. A request already sent
// still ends after the sheet closed: on success the presenter's `done` and
// the thank-you toast run, but nothing of the closed sheet is touched.
class CommentReport final : public QObject {
    Q_OBJECT
public:
    enum class Kind { discussion, reader };

    static constexpr int kMaxCharacters = 500;
    static constexpr int kMaxDetails = 400;
    static const QString kThanks;
    static const QString kChooseReason;

    // The reasons offered, in order; the text is what is sent.
    static const QStringList& reasons();
    // What is sent as `reason`: the reason and the trimmed details joined by
    // ": ", or either alone, cut to 500 characters; none when there is no
    // reason and the details have fewer than 3 characters.
    static std::optional<QString> reportText(const QString& reason, const QString& details);
    // The discussion sheet's details, cut to 400 characters while typing.
    static QString clampDetails(const QString& details);

    CommentReport(Kind kind, CommentItem comment, std::function<void()> done,
                  CommentsShell shell = CommentsShell::shared(), QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    const CommentItem& comment() const { return m_comment; }
    const QString& reason() const { return m_reason; }
    void setReason(const QString& reason);
    const QString& details() const { return m_details; }
    void setDetails(const QString& details);
    const QString& error() const { return m_error; }
    bool busy() const { return m_busy; }

    // Send (and Return): checks, then asks the service.
    void send();

Q_SIGNALS:
    void changed();
    // The service took the report: the sheet closes.
    void finished();

private:
    static QCoro::Task<> sendTask(QPointer<CommentReport> self, Api* api, qint64 commentId, QString text,
                                  Kind kind, std::function<void()> done,
                                  std::function<void(const QString&, bool)> toast);

    Kind m_kind;
    CommentItem m_comment;
    std::function<void()> m_done;
    CommentsShell m_shell;
    QString m_reason;
    QString m_details;
    QString m_error;
    bool m_busy = false;
};

} // namespace ludora
