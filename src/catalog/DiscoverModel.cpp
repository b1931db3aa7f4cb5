/*
 * Runs the paged catalog search and fetches the genre list. load() sends a request, waits, and
 * drops the reply if its token is out of date; apply() then merges a good reply and emits the
 * signals. A failure goes to a toast when results can stay, and to the stored error otherwise.
 */
#include "catalog/DiscoverModel.h"

#include "catalog/CatalogShell.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"

#include <QCollator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

DiscoverModel::DiscoverModel(Api& api, CatalogShell* shell, QObject* parent)
    : QObject(parent), m_api(&api), m_shell(shell) {}

Params DiscoverModel::params(const DiscoverFilters& filters, int page) {
    // QString::number never uses the locale's decimal comma.
    return Params{{u"q"_s, filters.query},
                  {u"genre"_s, filters.genre},
                  {u"sort"_s, filters.sort},
                  {u"status"_s, filters.status},
                  {u"min_rating"_s, QString::number(filters.minimum, 'f', 1)},
                  {u"page"_s, QString::number(page)}};
}

// The filters are taken by value because the coroutine outlives the caller's statement and uses
// them after the wait.
QCoro::Task<> DiscoverModel::load(DiscoverFilters filters, bool reset) {
    if (reset) {
        m_page = 1;
        m_hasMore = false;
        // The ids go now although the old comics stay listed; otherwise a comic found by both
        // searches would be skipped as a repeat.
        m_ids.clear();
        ++m_token;
    } else if (!m_hasMore || m_loading) {
        co_return;
    }
    const qint64 token = m_token;
    const int page = m_page;
    if (!m_loading) {
        m_loading = true;
        Q_EMIT changed();
    }

    QPointer<DiscoverModel> self(this);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::catalog, params(filters, page));
    // An overtaken reply leaves m_loading alone, since the newer search is still waiting.
    if (!self || answer.dropped() || token != m_token)
        co_return;

    if (answer.reply) {
        apply(*answer.reply, reset);
        co_return;
    }

    const QString message = answer.error->localizedDescription();
    if (!reset && !m_items.isEmpty()) {
        // A next page failed below the results: they stay, and the toast
        // asks for that page again unless a newer search began meanwhile.
        if (m_shell) {
            m_shell->showRetryToast(message, [self, filters, token] {
                if (self)
                    self->retryMore(filters, token);
            });
        }
    } else {
        // A failed new search empties the list, so old results never stand under a new query.
        if (reset && !m_items.isEmpty()) {
            m_items.clear();
            Q_EMIT itemsChanged();
        }
        m_error = message;
    }
    m_loading = false;
    Q_EMIT changed();
}

void DiscoverModel::apply(const QJsonObject& reply, bool reset) {
    QList<Comic> kept;
    for (Comic& comic : parseComics(reply.value(u"items"_s))) {
        // Catalog pages can shift between requests: if comic 8 ended page 1 and reappears on page
        // 2, it is skipped.
        if (m_ids.contains(comic.id))
            continue;
        m_ids.insert(comic.id);
        kept.append(std::move(comic));
    }
    const qsizetype before = m_items.size();
    // A reset counts as a move even with no comics, so the view empties.
    const bool itemsMove = reset || !kept.isEmpty();
    if (reset)
        m_items = std::move(kept);
    else
        m_items.append(kept);
    m_total = jsonInt(reply, "total", 0);
    m_hasMore = jsonBool(reply, "has_more", false);
    m_offline = jsonBool(reply, "offline", false);
    // Moves on even when the whole page was repeats, or the same page would be asked for again.
    ++m_page;
    m_error.reset();
    m_loading = false;
    // All fields are set before the signals, so a listener reads the finished state.
    if (itemsMove && reset)
        Q_EMIT itemsChanged();
    else if (itemsMove)
        Q_EMIT itemsAppended(before);
    Q_EMIT changed();
}

void DiscoverModel::loadMoreTask(const DiscoverFilters& filters) {
    load(filters, false);
}

void DiscoverModel::retryMore(const DiscoverFilters& filters, qint64 token) {
    // Without this check, old filters would be combined with the newer search's page number.
    if (token != m_token)
        return;
    loadMoreTask(filters);
}

QCoro::Task<std::optional<ApiError>> DiscoverModel::loadGenres() {
    // A second call is not refused here; openGenres() tests loadingGenres() first.
    m_loadingGenres = true;
    QPointer<DiscoverModel> self(this);
    const Params none;
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::genres, none);
    if (!self || answer.dropped())
        co_return std::nullopt;
    m_loadingGenres = false;
    if (answer.error)
        co_return answer.error;
    m_genres = sortedGenres(jsonStringArray(*answer.reply, "genres"));
    co_return std::nullopt;
}

QStringList DiscoverModel::sortedGenres(QStringList genres) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // "Part 2" sorts before "Part 10".
    collator.setNumericMode(true);
    std::stable_sort(genres.begin(), genres.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return genres;
}

} // namespace ludora
