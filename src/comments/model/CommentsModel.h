#pragma once

#include "comments/model/CommentsShell.h"
#include "service/CommentItem.h"
#include "service/RequestParams.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

// The result line under the discussion's composer.
struct CommentsNote {
    QString text;
    bool ok = false; // a success, else a problem
    friend bool operator==(const CommentsNote&, const CommentsNote&) = default;
};

// The state of one series' discussion screen, headless: the comments page
// after page, the composer's text and result, and the reports made here.
// Lives while its screen is on the stack. Loads are numbered (`gen`); only
// the newest started load applies its reply.
class CommentsModel final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCharacters = 2000;
    static constexpr int kMinCharacters = 3;
    static const QString kSignInMessage;
    static const QString kTurnedOff;

    // What the list area shows.
    enum class Area { comments, loading, error, empty };

    CommentsModel(qint64 comicId, QString title, CommentsShell shell = CommentsShell::shared(),
                  QObject* parent = nullptr);

    qint64 comicId() const { return m_comicId; }
    const QString& title() const { return m_title; }
    const CommentsShell& shell() const { return m_shell; }

    // Published: changed() follows every change.
    const QList<CommentItem>& items() const { return m_items; }
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& error() const { return m_error; }
    bool enabled() const { return m_enabled; }
    const QString& text() const { return m_text; }
    bool spoiler() const { return m_spoiler; }
    const std::optional<CommentsNote>& note() const { return m_note; }
    bool posting() const { return m_posting; }
    const std::optional<CommentItem>& reporting() const { return m_reporting; }
    const QSet<qint64>& reported() const { return m_reported; }

    bool signedIn() const;
    // The service takes new comments for this comic.
    bool commentsOpen() const;
    Area area() const;
    // User-perceived characters of the text, as the counter shows them.
    qsizetype characterCount() const;
    // Post is offered: not posting, and something besides blanks is typed.
    bool canPost() const;

    // Cut to 2000 characters on every change.
    void setText(const QString& text);
    void setSpoiler(bool spoiler);

    // The first page (reset) or the next one; without reset only while
    // more pages follow and nothing loads.
    QCoro::Task<> load(bool reset);
    // Refresh, "Try again", a refresh tick, another user: page 1 again.
    void reload();
    QCoro::Task<> post();
    // Back to the comic's page when the discussion was opened from it,
    // else that page pushed.
    void openComic();
    void startReport(const CommentItem& item);
    // The report sheet closed, however it closed.
    void endReport();
    void markReported(qint64 id);

    // The parameters of `comments` for page `page`.
    Params loadParams(int page) const;

Q_SIGNALS:
    void changed();
    // `reporting` became a comment: open its sheet.
    void reportRequested(const CommentItem& item);

private:
    static QCoro::Task<> loadTask(QPointer<CommentsModel> self, bool reset);
    static QCoro::Task<> postTask(QPointer<CommentsModel> self, QString body, bool spoiler);
    void onUserChanged();

    qint64 m_comicId;
    QString m_title;
    CommentsShell m_shell;
    qint64 m_userId = 0;

    QList<CommentItem> m_items;
    int m_page = 1;
    bool m_hasMore = false;
    bool m_loading = false;
    bool m_loaded = false;
    std::optional<QString> m_error;
    bool m_enabled = true;
    QString m_text;
    bool m_spoiler = false;
    std::optional<CommentsNote> m_note;
    bool m_posting = false;
    std::optional<CommentItem> m_reporting;
    QSet<qint64> m_reported;
    quint64 m_gen = 0;
};

} // namespace ludora
