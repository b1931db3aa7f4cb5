#pragma once

#include "service/Comic.h"
#include "service/Downloads.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class LibraryShell;

// The Library tab's state: the comics of one section at a time, loaded page
// by page from the service, from this computer's reading history or from
// the downloaded issues, and the number of comics in each reading list.
// Every reset raises `token`; a reply is applied only while it is unchanged.
// The unread count and the list counts a reply carries are applied even
// when a newer load started, but never once the account that asked has
// signed out or another has signed in.
class LibraryModel final : public QObject {
    Q_OBJECT
public:
    // `shell` may be null (no toasts, no unread count); `downloads` null for
    // the shared store.
    LibraryModel(Api& api, LibraryShell* shell, Downloads* downloads = nullptr, QObject* parent = nullptr);
    ~LibraryModel() override;

    // Published.
    const QList<Comic>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<Downloads::Item>& downloads() const { return m_downloads; }
    qint64 downloadBytes() const { return m_downloadBytes; }
    const QHash<QString, qint64>& counts() const { return m_counts; }
    // Not published.
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    Downloads& downloadStore() const;

    // One section's comics: from page 1 with `reset`, else the next page
    // (nothing while no further page exists or a load runs). `sort` is the
    // stored "recent" or "title". Never throws.
    QCoro::Task<> load(QString section, QString sort, bool reset);
    // The reading-list counts; empty while signed out or without lists.
    // Never throws.
    QCoro::Task<> loadCounts();
    // Takes a saved page off the service and out of the list, with a toast
    // either way. Never throws.
    QCoro::Task<> removeSavedPage(Comic comic);

    // The counts of a reply's "counts": exactly the four lists, each 0 when
    // missing; nothing changes without the dictionary.
    void applyCounts(const std::optional<QJsonObject>& counts);

    // "New: Issue 4 · unread" or "3 new issues · latest 12 · read".
    static QString updateLine(const Comic& comic);
    // "Issue 4 · Page 12", then " · " and the note when there is one.
    static QString savedLine(const Comic& comic);
    // By title, ignoring case, in the user's collation; equal titles keep
    // their order.
    static void sortByTitle(QList<Comic>& comics);

Q_SIGNALS:
    void changed();
    void countsChanged();

private:
    qint64 userId() const;
    void showToast(const QString& text, bool isError);

    Api* m_api;
    QPointer<LibraryShell> m_shell;
    Downloads* m_downloadStore;

    QList<Comic> m_items;
    bool m_loading = false;
    std::optional<QString> m_error;
    QList<Downloads::Item> m_downloads;
    qint64 m_downloadBytes = 0;
    QHash<QString, qint64> m_counts;

    int m_page = 1;
    bool m_hasMore = false;
    quint64 m_token = 0;
    // The section of the newest reset, and the account its items belong to.
    QString m_section;
    qint64 m_itemsUser = 0;
};

} // namespace ludora
