#pragma once

#include "service/ChapterPages.h"
#include "service/CommentItem.h"
#include "service/RequestParams.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

// The comments of the issue open in the reader, for one scope at a time:
// the whole issue (paged), one page, or one panel of a page. Owned by the
// reader model for its whole life; the comments pane shows it and posts
// through it. Every load takes the next `token`, and a reply is applied only
// while its token is still the newest, so a late list of an earlier scope or
// issue is dropped.
class ReaderComments final : public QObject {
    Q_OBJECT
public:
    static const QString kDownloadedNote;
    static const QString kOfflineNote;
    static const QString kTooShort;
    static const QString kSignInMessage;
    static constexpr int kMinCharacters = 3;

    explicit ReaderComments(Api& api, QObject* parent = nullptr);

    // Published: changed() follows every change.
    const QList<CommentItem>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    bool hasMore() const { return m_hasMore; }
    const QString& note() const { return m_note; }
    int page() const { return m_page; }
    // -1: the whole issue; 0: the whole page `page`; n: panel n of it.
    int panel() const { return m_panel; }
    const QSet<qint64>& reported() const { return m_reported; }
    bool posting() const { return m_posting; }

    // Plain.
    int nextPage() const { return m_nextPage; }
    const std::optional<ChapterPages>& chapter() const { return m_chapter; }
    Api& api() const;

    bool wholeIssue() const { return m_panel < 0; }
    // "Discussion", "Page 4", "Page 4, panel 2".
    QString title() const;
    QString placeholder() const;

    // A newly opened issue; its list is fetched at once when `load`.
    void setChapter(const ChapterPages& chapter, bool load);
    // The next request of the scope: the first or next page of the whole
    // issue, or the page's or panel's list.
    void load();
    // Page `page` (from 1); a panel of 1 or more, else the whole page.
    void show(int page, int panel);
    // Back to the whole issue from its first page.
    void reset();
    // Sends a comment; true when the service took it. `page` (from 1) is
    // the reader's page, used in the whole-issue scope only.
    QCoro::Task<bool> post(QString text, bool spoiler, int page);
    // A report of this comment went through.
    void markReported(qint64 id);

    // How a post while signed out asks for a sign-in (shows the app's
    // prompt, returns true). Unset: the shared comments shell's.
    void setNeedsSignIn(std::function<bool(const QString&)> needsSignIn);

    // The parameters of a post in the current scope.
    Params postParams(const QString& body, bool spoiler, int page) const;

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> loadTask(QPointer<ReaderComments> self, quint64 token, QString action, Params params,
                                  bool whole, int requested);
    static QCoro::Task<bool> postTask(QPointer<ReaderComments> self, quint64 issue, Params params);
    bool askSignIn() const;
    void clearForScope();

    QPointer<Api> m_api;
    std::function<bool(const QString&)> m_needsSignIn;

    QList<CommentItem> m_items;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_hasMore = false;
    QString m_note;
    int m_page = 0;
    int m_panel = -1;
    QSet<qint64> m_reported;
    bool m_posting = false;

    int m_nextPage = 1;
    std::optional<ChapterPages> m_chapter;
    quint64 m_token = 0;
    // Bumped by every handed-over issue: a post that ends after the reader
    // moved on must not reload (or annotate) the next issue.
    quint64 m_issue = 0;
};

} // namespace ludora
