/*
 * Each search is a coroutine that sets the loading state, awaits one page and adds its lines to
 * the items. Code after the await must assume that the model is gone or that a newer search has
 * started.
 */
#include "catalog/QuotesModel.h"

#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace ludora {

QuotesModel::QuotesModel(Api& api, QObject* parent) : QObject(parent), m_api(&api) {}

QString QuotesModel::countNote(qsizetype count, bool more) {
    if (count == 0)
        return u"No lines found. Try fewer or different words."_s;
    return QString::number(count) + (more ? u"+"_s : QString()) + u" line"_s +
           (count == 1 ? QString() : u"s"_s) + u" found"_s;
}

QCoro::Task<> QuotesModel::search(const QString& text, bool reset) {
    if (reset) {
        const QString query = trimmedEntry(text);
        if (characterCount(query) < kMinCharacters) {
            m_note = u"Type at least 3 characters."_s;
            Q_EMIT changed();
            co_return;
        }
        m_query = query;
        m_page = 1;
        m_hasMore = false;
        const bool hadItems = !m_items.isEmpty();
        m_items.clear();
        m_started = true;
        ++m_token;
        if (hadItems)
            Q_EMIT itemsChanged();
    } else if (!m_hasMore || m_loading || m_page > kMaxPages) {
        co_return;
    }
    // Kept to compare after the await, since a reset during the wait changes m_token.
    const qint64 token = m_token;
    m_loading = true;
    m_note = u"Loading…"_s;
    Q_EMIT changed();

    QPointer<QuotesModel> self(this);
    Params params;
    params.insert(u"q"_s, m_query);
    params.insert(u"page"_s, QString::number(m_page));
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::textSearch, std::move(params));
    // The pointer is tested first, as m_token can't be read once the model is gone. A reply with
    // an old token leaves m_loading alone: it now belongs to the newer search.
    if (!self || answer.dropped() || token != m_token)
        co_return;
    if (answer.reply) {
        const QList<QJsonObject> lines = jsonDictArray(*answer.reply, "items");
        m_items.append(lines);
        m_hasMore = jsonBool(*answer.reply, "has_more", false);
        ++m_page;
        // Needs m_hasMore and m_page already updated: after page 20 the next page is 21, so the
        // "+" goes even if more lines follow.
        m_note = countNote(m_items.size(), canShowMore());
        if (!lines.isEmpty())
            Q_EMIT itemsChanged();
    } else {
        // The page number and m_hasMore stay as they were, so the next call asks for the same page
        // again.
        m_note = shortenedText(answer.error->localizedDescription(), kMaxMessageChars);
    }
    m_loading = false;
    Q_EMIT changed();
}

} // namespace ludora
