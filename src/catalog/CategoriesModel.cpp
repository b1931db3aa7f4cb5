/*
 * Turns the service's categories reply into name and count entries and narrows them by a typed
 * filter. A load fills the items together with a lower-cased copy of their names, and filtering
 * reads both without asking the service again. Views learn of a new state through changed().
 */
#include "catalog/CategoriesModel.h"

#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QLocale>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ludora {

CategoriesModel::CategoriesModel(Api& api, QObject* parent) : QObject(parent), m_api(&api) {}

QList<CategoryEntry> CategoriesModel::parse(const QJsonObject& reply) {
    QList<CategoryEntry> out;
    for (const QJsonObject& object : jsonDictArray(reply, "categories")) {
        const QJsonValue name = object.value(u"name"_s);
        // A name is text or a number; anything else has none.
        const QString text = name.isString() || name.isDouble() ? jsonValueString(name) : QString();
        if (text.isEmpty())
            continue;
        out.append(CategoryEntry{text, jsonInt(object, "count", 0)});
    }
    return out;
}

QList<CategoryEntry> CategoriesModel::filtered(const QList<CategoryEntry>& entries, const QStringList& folded,
                                               const QString& filter) {
    // Lower-cased by the default locale, as load() does with the names, so " Noir " becomes "noir"
    // and finds "Film Noir".
    const QString needle = QLocale().toLower(trimSpacesAndTabs(filter));
    if (needle.isEmpty())
        return entries;
    QList<CategoryEntry> out;
    // Entry and folded name pair by index; the second bound keeps a shorter folded list from being
    // read past its end.
    for (qsizetype i = 0; i < entries.size() && i < folded.size(); ++i) {
        if (folded[i].contains(needle))
            out.append(entries[i]);
    }
    return out;
}

QList<CategoryEntry> CategoriesModel::filtered(const QString& filter) const {
    return filtered(m_items, m_folded, filter);
}

QCoro::Task<> CategoriesModel::load() {
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();
    QPointer<CategoriesModel> self(this);
    const Params none;
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::categories, none);
    // The model may be destroyed during the wait, so self is tested before any member is touched.
    if (!self || answer.dropped())
        co_return;
    if (answer.reply) {
        m_items = parse(*answer.reply);
        m_folded.clear();
        m_folded.reserve(m_items.size());
        const QLocale locale;
        for (const CategoryEntry& e : std::as_const(m_items))
            m_folded.append(locale.toLower(e.name));
    } else {
        // Items from an earlier load stay in place beside the error.
        m_error = answer.error->localizedDescription();
    }
    m_loading = false;
    Q_EMIT changed();
}

} // namespace ludora
