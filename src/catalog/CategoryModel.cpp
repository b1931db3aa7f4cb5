/*
 * Loads one category's reply and derives the title, note and shelves from it on demand. load()
 * signals changed when it starts and again when its answer has been applied, and readers fetch
 * what they need after each signal.
 */
#include "catalog/CategoryModel.h"

#include "catalog/CatalogShell.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/ServiceActions.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ludora {

const QList<CategoryModel::ShelfKind>& CategoryModel::shelfKinds() {
    static const QList<ShelfKind> kinds{
        {"rated", u"Top rated"_s, u"Highest rated in this category"_s},
        {"popular", u"Most popular"_s, u"Most read in this category"_s},
        {"latest", u"Latest updates"_s, u"Recently updated in the catalog"_s},
        {"completed", u"Completed series"_s, u"Finished series you can read start to end"_s},
    };
    return kinds;
}

CategoryModel::CategoryModel(Api& api, CatalogShell* shell, QString name, QObject* parent)
    : QObject(parent), m_api(&api), m_shell(shell), m_name(std::move(name)) {}

QString CategoryModel::title() const {
    return m_data ? jsonString(*m_data, "name", m_name) : m_name;
}

QString CategoryModel::note() const {
    if (!m_data)
        return u"Category"_s;
    return QLocale().toString(jsonInt(*m_data, "total", 0)) + u" comics"_s;
}

QList<Comic> CategoryModel::shelf(const char* key) const {
    return m_data ? parseComics(m_data->value(QLatin1StringView(key))) : QList<Comic>();
}

bool CategoryModel::isEmpty() const {
    // No reply yet means unknown, not empty, so a page still loading is not reported as having no
    // comics.
    if (!m_data)
        return false;
    for (const ShelfKind& kind : shelfKinds()) {
        if (!shelf(kind.key).isEmpty())
            return false;
    }
    return true;
}

QCoro::Task<> CategoryModel::load() {
    m_loading = true;
    // Cleared before the signal, so a retry shows as loading and not as the old failure.
    m_error.reset();
    Q_EMIT changed();
    QPointer<CategoryModel> self(this);
    Params params;
    params.insert(u"name"_s, m_name);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::category, std::move(params));
    // The model may have been destroyed during the wait, so self is tested before any member is
    // touched.
    if (!self || answer.dropped())
        co_return;
    if (answer.reply) {
        m_data = *answer.reply;
    } else {
        const QString message = answer.error->localizedDescription();
        // With an earlier reply in hand the failure goes to a toast and m_error stays unset.
        if (m_data) {
            if (m_shell)
                m_shell->showToast(message, true);
        } else {
            m_error = message;
        }
    }
    m_loading = false;
    Q_EMIT changed();
}

} // namespace ludora
