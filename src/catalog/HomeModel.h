#pragma once

#include "service/Comic.h"
#include "service/LocalHistory.h"

#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class HomeShell;
class ImageCache;

// A shelf the service composes: a mood, a collection, because-you-read.
struct HomeShelfData {
    QString id; // unique within its list
    QString title;
    QString note;
    QList<Comic> items;
    qint64 collection = 0; // the collection's id; 0 for other shelves

    friend bool operator==(const HomeShelfData&, const HomeShelfData&) = default;
};

// The Home tab's state: the front page (featured, popular, latest) and the
// shelves around it, each filled by its own load as its reply arrives.
// Replies that concern the signed-in account are dropped when the account
// changed while they were on their way, so nothing of a previous account
// comes back after a sign-out or another sign-in.
class HomeModel final : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kRefreshStaleSecs = 15;
    static constexpr qint64 kTabStaleSecs = 300;
    static constexpr int kMaxUpdates = 12;
    static constexpr int kMaxContinue = 10;
    static constexpr int kMaxGenres = 6;
    static constexpr int kPanelWidth = 1200;

    // `shell` and `cache` may be null (no toast, no badge; the shared cache).
    HomeModel(Api& api, HomeShell* shell, QObject* parent = nullptr, ImageCache* cache = nullptr);
    ~HomeModel() override;

    // The time the staleness rules read; the wall clock by default.
    void setClock(Clock clock);
    QDateTime now() const;

    const QList<Comic>& featured() const { return m_featured; }
    const QList<Comic>& popular() const { return m_popular; }
    const QString& popularOrigin() const { return m_popularOrigin; }
    const QList<Comic>& latest() const { return m_latest; }
    bool offline() const { return m_offline; }
    bool loading() const { return m_loading; }
    bool loadedOnce() const { return m_loadedOnce; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<Comic>& continueItems() const { return m_continue; }
    const QList<Comic>& updates() const { return m_updates; }
    qint64 unread() const { return m_unread; }
    const QList<HomeShelfData>& moods() const { return m_moods; }
    const std::optional<QJsonObject>& panel() const { return m_panel; }
    const QImage& panelImage() const { return m_panelImage; }
    const QList<HomeShelfData>& collections() const { return m_collections; }
    const std::optional<HomeShelfData>& because() const { return m_because; }
    const QList<Comic>& rated() const { return m_rated; }
    bool surprising() const { return m_surprising; }
    // Not published.
    const QDateTime& lastLoad() const { return m_lastLoad; }
    const QString& panelKey() const { return m_panelKey; }

    bool isEmpty() const { return m_featured.isEmpty() && m_popular.isEmpty() && m_latest.isEmpty(); }
    QStringList topGenres() const;
    // The most frequent genres over the lists, ties by name; at most `count`.
    static QStringList topGenres(const QList<const QList<Comic>*>& lists, int count = kMaxGenres);

    // The front page and the five side loads; returns once all have ended.
    QCoro::Task<> load();
    // The full load after 15 s, else only continue reading and new issues.
    QCoro::Task<> refreshIfStale();
    // The Home tab chosen: the full load after 300 s, else continue reading.
    QCoro::Task<> homeSelected();
    QCoro::Task<> loadContinue();
    QCoro::Task<> loadUpdates();
    QCoro::Task<> loadPanelAndMoods();
    QCoro::Task<> loadCollections();
    QCoro::Task<> loadRated();
    // Drops what belongs to the signed-in account: its shelves, its count
    // and the reading positions the front page carried for it.
    void clearPersonal();
    // A random comic, one request at a time.
    QCoro::Task<> surprise();
    // The toast's "Try again": a full load, not waited for.
    void retryLoad();

    // The continue-reading list: this computer's history merged with the
    // account's (none when signed out or when it failed), the newest
    // reading of each comic winning, newest first, at most 10.
    static QList<Comic> mergeContinue(const QList<LocalHistory::Entry>& local,
                                      const std::optional<QList<Comic>>& account);
    // The note of a new-issues card.
    static QString updateNote(const Comic& comic);
    // The key of a panel picture: its address and its box.
    static QString panelKeyFor(const QJsonObject& panel);

Q_SIGNALS:
    void changed();

private:
    qint64 userId() const;
    void setLoading(bool loading);
    void publish();

    Api* m_api;
    QPointer<HomeShell> m_shell;
    QPointer<ImageCache> m_cache;
    Clock m_clock;

    QList<Comic> m_featured;
    QList<Comic> m_popular;
    QString m_popularOrigin;
    QList<Comic> m_latest;
    bool m_offline = false;
    bool m_loading = false;
    bool m_loadedOnce = false;
    std::optional<QString> m_error;
    QList<Comic> m_continue;
    QList<Comic> m_updates;
    qint64 m_unread = 0;
    QList<HomeShelfData> m_moods;
    std::optional<QJsonObject> m_panel;
    QImage m_panelImage;
    QList<HomeShelfData> m_collections;
    std::optional<HomeShelfData> m_because;
    QList<Comic> m_rated;
    bool m_surprising = false;
    QDateTime m_lastLoad; // invalid: the distant past
    qint64 m_becauseSeed = 0;
    QString m_panelKey;
    int m_fullLoads = 0; // full loads still waiting for their front page
};

} // namespace ludora
