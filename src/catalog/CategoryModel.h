#pragma once

#include "service/Comic.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class CatalogShell;

// One category's overview: the reply kept whole, its four shelves read from
// it when shown. No request counter: overlapping loads each apply their
// reply as it comes, the last one to arrive stays.
class CategoryModel final : public QObject {
    Q_OBJECT
public:
    struct ShelfKind {
        const char* key;
        QString title;
        QString note;
    };
    // Top rated, most popular, latest updates, completed series.
    static const QList<ShelfKind>& shelfKinds();

    // `shell` may be null (no toast).
    CategoryModel(Api& api, CatalogShell* shell, QString name, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    const std::optional<QJsonObject>& data() const { return m_data; }
    const std::optional<QString>& error() const { return m_error; }
    bool loading() const { return m_loading; }

    // The reply's name (else the route's), and "1,234 comics" or "Category".
    QString title() const;
    QString note() const;
    // The comics of one shelf's key; empty without a reply.
    QList<Comic> shelf(const char* key) const;
    // A reply is there and all four shelves are empty.
    bool isEmpty() const;

    // Never throws. A failed reload keeps the shelves and says so in a toast.
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();

private:
    Api* m_api;
    QPointer<CatalogShell> m_shell;
    QString m_name;
    std::optional<QJsonObject> m_data;
    std::optional<QString> m_error;
    bool m_loading = false;
};

} // namespace ludora
