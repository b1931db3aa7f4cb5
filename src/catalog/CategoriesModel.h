#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

// One category of the catalog with the number of comics in it.
struct CategoryEntry {
    QString name;
    qint64 count = 0;
    friend bool operator==(const CategoryEntry&, const CategoryEntry&) = default;
};

// Every category of the catalog with its count, for the categories sheet;
// loading from the start, as the sheet asks as soon as it is shown.
class CategoriesModel final : public QObject {
    Q_OBJECT
public:
    explicit CategoriesModel(Api& api, QObject* parent = nullptr);

    const QList<CategoryEntry>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    // The items whose name holds the filter.
    QList<CategoryEntry> filtered(const QString& filter) const;

    // Never throws; changed() follows its start and its end.
    QCoro::Task<> load();

    // The categories of a reply, in its order; nameless ones left out.
    static QList<CategoryEntry> parse(const QJsonObject& reply);
    // The entries whose name holds the filter (blanks and tabs trimmed),
    // ignoring case as the user's locale does; `folded` holds the entries'
    // names lower-cased the same way.
    static QList<CategoryEntry> filtered(const QList<CategoryEntry>& entries, const QStringList& folded,
                                         const QString& filter);

Q_SIGNALS:
    void changed();

private:
    Api* m_api;
    QList<CategoryEntry> m_items;
    QStringList m_folded;
    bool m_loading = true;
    std::optional<QString> m_error;
};

} // namespace ludora
