/*
 * Loads a collection page by page and keeps the comics gathered so far. A reset starts again at
 * the first page, other calls append the next one, and a token tells which answers still count.
 */
#include "catalog/CollectionModel.h"

#include "catalog/CatalogShell.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"

using namespace Qt::StringLiterals;

namespace ludora {

CollectionModel::CollectionModel(Api& api, CatalogShell* shell, qint64 id, QString title, QObject* parent)
    : QObject(parent), m_api(&api), m_shell(shell), m_id(id), m_routeTitle(std::move(title)) {}

QString CollectionModel::title() const {
    if (!m_name.isEmpty())
        return m_name;
    if (!m_routeTitle.isEmpty())
        return m_routeTitle;
    return u"Collection"_s;
}

QString CollectionModel::note() const {
    if (m_items.isEmpty())
        return u"Collection"_s;
    // With 40 comics loaded and more to come this reads "40+ comics".
    return QString::number(m_items.size()) + (m_hasMore ? u"+"_s : QString()) + u" comics"_s;
}

QCoro::Task<> CollectionModel::load(bool reset) {
    if (reset) {
        m_page = 1;
        m_hasMore = false;
        // Makes answers to earlier requests stale, so a page asked for before the reset cannot be
        // added to the new list.
        ++m_token;
    } else if (!m_hasMore || m_loading) {
        co_return;
    }
    const qint64 token = m_token;
    m_loading = true;
    Q_EMIT changed();

    QPointer<CollectionModel> self(this);
    Params params;
    params.insert(u"id"_s, QString::number(m_id));
    params.insert(u"page"_s, QString::number(m_page));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::collection, std::move(params));
    if (!self || answer.dropped() || token != m_token)
        co_return;

    if (answer.reply) {
        const QJsonObject& reply = *answer.reply;
        const std::optional<QJsonObject> about = jsonDict(reply, "collection");
        m_name = about ? jsonString(*about, "title", m_routeTitle) : m_routeTitle;
        m_about = about ? jsonString(*about, "description", QString()) : QString();
        QList<Comic> comics = parseComics(reply.value(u"items"_s));
        const qsizetype before = m_items.size();
        // An empty further page leaves the list as it is, so no item signal is sent, just changed.
        const bool itemsMove = reset || !comics.isEmpty();
        if (reset)
            m_items = std::move(comics);
        else
            m_items.append(comics);
        m_hasMore = jsonBool(reply, "has_more", false);
        // Advances on success only, after the page has been taken in.
        ++m_page;
        m_error.reset();
        // Page, flags and error are settled before the signals, so a receiver may call load(false)
        // right away.
        m_loading = false;
        if (itemsMove && reset)
            Q_EMIT itemsChanged();
        else if (itemsMove)
            Q_EMIT itemsAppended(before);
        Q_EMIT changed();
        co_return;
    }

    const QString message = answer.error->localizedDescription();
    if (!m_items.isEmpty()) {
        if (m_shell)
            m_shell->showToast(message, true);
    } else {
        m_error = message;
    }
    m_loading = false;
    Q_EMIT changed();
}

} // namespace ludora
