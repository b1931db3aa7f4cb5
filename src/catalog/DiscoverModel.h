#pragma once

#include "catalog/DiscoverFilters.h"
#include "service/ApiError.h"
#include "service/Comic.h"
#include "service/RequestParams.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class CatalogShell;

// The Discover screen's paged search over the catalog. It keeps no filters:
// the screen passes them on every call. A new search raises the token, so
// the replies of older searches (and a retry offered for one) change
// nothing; the previous results stay until the new first page arrives.
class DiscoverModel final : public QObject {
    Q_OBJECT
public:
    // `shell` may be null (no toast).
    DiscoverModel(Api& api, CatalogShell* shell, QObject* parent = nullptr);

    const QList<Comic>& items() const { return m_items; }
    qint64 total() const { return m_total; }
    bool offline() const { return m_offline; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    // Bookkeeping, not published.
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }

    // Reset: a new search from page 1. Else the next page of this one, only
    // while more follow and nothing is loading. Never throws.
    QCoro::Task<> load(DiscoverFilters filters, bool reset);
    // The next page, not waited for.
    void loadMoreTask(const DiscoverFilters& filters);

    // What a reply of the current search does: its new comics replace the
    // list (reset) or follow it, and the paging moves on.
    void apply(const QJsonObject& reply, bool reset);

    // The request's parameters; the minimum always with one decimal and a
    // point, whatever the locale.
    static Params params(const DiscoverFilters& filters, int page);

    // The catalog's genres, fetched once, in the order a person sorts them.
    const QStringList& genres() const { return m_genres; }
    bool loadingGenres() const { return m_loadingGenres; }
    // None when they came (or the model went meanwhile); else the failure.
    QCoro::Task<std::optional<ApiError>> loadGenres();
    // Case aside, with numbers by their value.
    static QStringList sortedGenres(QStringList genres);

Q_SIGNALS:
    void changed();
    // The list was replaced (or emptied).
    void itemsChanged();
    // A page added the comics from `first` on; the ones before stay.
    void itemsAppended(qsizetype first);

private:
    // The failed next page's "Try again": only while no newer search began.
    void retryMore(const DiscoverFilters& filters, qint64 token);

    Api* m_api;
    QPointer<CatalogShell> m_shell;
    QList<Comic> m_items;
    qint64 m_total = 0;
    bool m_offline = false;
    bool m_loading = false;
    std::optional<QString> m_error;
    int m_page = 1;
    bool m_hasMore = false;
    qint64 m_token = 0;
    QSet<qint64> m_ids;
    QStringList m_genres;
    bool m_loadingGenres = false;
};

} // namespace ludora
