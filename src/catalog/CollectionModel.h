#pragma once

#include "service/Comic.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class CatalogShell;

// A curated collection a page at a time. A first-page load raises the
// token, so any older reply (first page or next) changes nothing, not even
// `loading`. Pages are appended as they come, without removing repeats.
class CollectionModel final : public QObject {
    Q_OBJECT
public:
    // `shell` may be null (no toast).
    CollectionModel(Api& api, CatalogShell* shell, qint64 id, QString title, QObject* parent = nullptr);

    qint64 id() const { return m_id; }
    const QList<Comic>& items() const { return m_items; }
    const QString& about() const { return m_about; }
    const QString& name() const { return m_name; }
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }

    // The header: the reply's title, else the route's, else "Collection";
    // "24+ comics" (loaded so far, "+" while more follow) or "Collection".
    QString title() const;
    QString note() const;

    // Reset: page 1, replacing the list, never refused. Else the next page,
    // only while more follow and nothing loads. Never throws.
    QCoro::Task<> load(bool reset);

Q_SIGNALS:
    void changed();
    // The list was replaced.
    void itemsChanged();
    // A page added the comics from `first` on.
    void itemsAppended(qsizetype first);

private:
    Api* m_api;
    QPointer<CatalogShell> m_shell;
    qint64 m_id;
    QString m_routeTitle;
    QList<Comic> m_items;
    QString m_about;
    QString m_name;
    int m_page = 1;
    bool m_hasMore = false;
    bool m_loading = false;
    std::optional<QString> m_error;
    qint64 m_token = 0;
};

} // namespace ludora
