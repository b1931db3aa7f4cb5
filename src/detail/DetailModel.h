#pragma once

#include "detail/DetailCharacter.h"
#include "service/Comic.h"
#include "service/CommentItem.h"
#include "service/Issue.h"
#include "service/OwnedCall.h"
#include "service/RequestParams.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class Downloads;

// The state of one comic's page: the comic's detail, its issues a page at a
// time, the reading map, the community sections and the user's changes
// (bookmark, reading list, read marks, downloads). Headless: the page's views
// read it and call its operations, and the tests drive it against the demo
// service. Every coroutine holds a QPointer to the model and stops touching
// it once the page is gone.
class DetailModel final : public QObject {
    Q_OBJECT
public:
    // Where the reader left off.
    struct Resume {
        qint64 chapter = 0;
        qint64 page = 1; // never below 1
        QString label;
        bool here = false; // from this computer's history rather than the service
        friend bool operator==(const Resume&, const Resume&) = default;
    };
    // Where the Read button starts.
    struct StartPoint {
        qint64 chapter = 0;
        qint64 page = 1;
        QString label;
        bool continuing = false;
        friend bool operator==(const StartPoint&, const StartPoint&) = default;
    };
    // One square of the reading map.
    struct MapCell {
        qint64 id = 0;
        QString label;
        bool read = false;
        bool current = false;
        qint64 saved = 0;
        QString friendNames; // friends at this issue, joined by ", "
        QString help() const;
        friend bool operator==(const MapCell&, const MapCell&) = default;
    };
    // What the model asks of the application shell. Each may be left empty.
    struct Shell {
        // False when signed in; else it offers the sign-in and is true.
        std::function<bool(const QString& message)> needsSignIn;
        std::function<void(const QString& text, bool isError)> toast;
        // A toast with a button; the action is called only while it is wanted.
        std::function<void(const QString& text, const QString& actionTitle, bool isError,
                           std::function<void()> action)>
            actionToast;
    };

    static constexpr int kMapCells = 400;
    static constexpr int kPreviewComments = 3;
    static constexpr qsizetype kClubNameCharacters = 60;
    static constexpr qsizetype kInviteCharacters = 20;
    // Letters and digits of any script, upper-cased, at most 20 characters.
    static QString normalizedInvite(const QString& text);

    // Null api or downloads: the shared ones.
    DetailModel(const Comic& comic, Shell shell, Api* api = nullptr, Downloads* downloads = nullptr,
                QObject* parent = nullptr);
    ~DetailModel() override;

    Api& api() const { return *m_api; }
    Downloads& downloads() const { return *m_downloads; }

    // Published fields; changed() follows every change.
    const Comic& comic() const { return m_comic; }
    const std::optional<QJsonObject>& detail() const { return m_detail; }
    const std::optional<QString>& error() const { return m_error; }
    void clearError();
    bool loading() const { return m_loading; }
    bool saved() const { return m_saved; }
    const std::optional<QString>& status() const { return m_status; }
    const QSet<qint64>& readIds() const { return m_readIds; }
    const QSet<qint64>& finished() const { return m_finished; }
    const std::optional<Resume>& resume() const { return m_resume; }
    const QList<Issue>& issues() const { return m_issues; }
    qint64 issueTotal() const { return m_issueTotal; }
    bool issuesMore() const { return m_issuesMore; }
    const std::optional<QString>& issuesError() const { return m_issuesError; }
    bool issuesLoading() const { return m_issuesLoading; }
    const QString& order() const { return m_order; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const QSet<qint64>& downloaded() const { return m_downloaded; }
    const QList<Comic>& similar() const { return m_similar; }
    const QList<MapCell>& map() const { return m_map; }
    const QList<QJsonObject>& cast() const { return m_cast; }
    const QList<QJsonObject>& clubs() const { return m_clubs; }
    bool clubsLoaded() const { return m_clubsLoaded; }
    const QList<Comic>& similarArt() const { return m_similarArt; }
    const QList<CommentItem>& comments() const { return m_comments; }
    bool commentsLoaded() const { return m_commentsLoaded; }
    bool commentsMore() const { return m_commentsMore; }
    bool commentsEnabled() const { return m_commentsEnabled; }
    const std::optional<QString>& commentsError() const { return m_commentsError; }

    // Plain fields.
    QSet<qint64>& enqueued() { return m_enqueued; }
    bool mapFromServer() const { return m_mapFromServer; }
    qint64 issuePage() const { return m_issuePage; }

    // Loading.
    void refreshLocalState();
    QCoro::Task<> load();
    void applyDetail(const QJsonObject& reply);
    std::optional<Resume> computeResume() const;
    std::optional<StartPoint> seedResume() const;
    void refreshDownloaded();

    // The issue list.
    QCoro::Task<> loadIssues(bool reset);
    QCoro::Task<> searchIfChanged();
    // "Try again" under the list: repeats the request that failed, a reset
    // when it was one.
    QCoro::Task<> retryIssues();
    void toggleOrder();
    qint64 unreadIssueCount() const;

    // The reading map and the community sections.
    QCoro::Task<> loadCommunity();
    QCoro::Task<> loadProgressMap();
    void buildLocalMap();
    QCoro::Task<> loadClubs();
    // A character of the cast; none when the call failed (told in a toast)
    // or the page went meanwhile.
    QCoro::Task<std::optional<DetailCharacter>> loadCharacter(qint64 characterId);
    // Starts a club with that name, or joins the one of that invite code.
    // Runs on after the page has gone: the outcome is told through the
    // shell's toast and the club opened through `openClub`, which outlive it.
    QCoro::Task<> startClub(QString name, std::function<void(qint64)> openClub);
    QCoro::Task<> joinClub(QString invite, std::function<void(qint64)> openClub);

    // The user's changes.
    void toggleBookmark();
    void setListStatus(const QString& value);
    QCoro::Task<> markRead(qint64 issue, bool read, bool upto);
    QList<qint64> nextIssuesToDownload(int count) const;
    void downloadNext(const QList<qint64>& ids);

    // The trimmed form of the search text, as sent.
    static QString trimmedQuery(const QString& text);

Q_SIGNALS:
    void changed();
    void issuesChanged();

private:
    QCoro::Task<> fetch();
    QCoro::Task<> loadSimilar();
    QCoro::Task<> loadCommentsPreview();
    QCoro::Task<> loadCast();
    QCoro::Task<> loadSimilarArt();
    QCoro::Task<> sendBookmark(bool wanted);
    QCoro::Task<> sendStatus(QString value, std::optional<QString> previous);
    QCoro::Task<> runClubAction(QString action, Params params, std::function<void(qint64)> openClub);
    bool isStored(qint64 issueId) const;
    void toast(const QString& text, bool isError) const;
    void emitChanged() { Q_EMIT changed(); }

    Api* m_api;
    Downloads* m_downloads;
    Shell m_shell;

    Comic m_comic;
    std::optional<QJsonObject> m_detail;
    std::optional<QString> m_error;
    bool m_loading = false;
    bool m_saved = false;
    std::optional<QString> m_status;
    QSet<qint64> m_readIds;
    QSet<qint64> m_finished;
    std::optional<Resume> m_resume;
    QList<Issue> m_issues;
    qint64 m_issueTotal = 0;
    bool m_issuesMore = false;
    std::optional<QString> m_issuesError;
    bool m_issuesLoading = false;
    QString m_order = QStringLiteral("asc");
    QString m_query;
    QSet<qint64> m_downloaded;
    QList<Comic> m_similar;
    QList<MapCell> m_map;
    QList<QJsonObject> m_cast;
    QList<QJsonObject> m_clubs;
    bool m_clubsLoaded = false;
    QList<Comic> m_similarArt;
    QList<CommentItem> m_comments;
    bool m_commentsLoaded = false;
    bool m_commentsMore = false;
    bool m_commentsEnabled = true;
    std::optional<QString> m_commentsError;

    QSet<qint64> m_enqueued;
    bool m_mapFromServer = false;
    qint64 m_issuePage = 1;
    RequestCounter m_issueGen;
    QString m_loadedQuery;
    bool m_lastFailedReset = false;
    bool m_again = false;
    const qint64 m_seedChapter;
    const qint64 m_seedPage;
    const QString m_seedLabel;
};

} // namespace ludora
