#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;

// The search over the catalog's dialogue lines, a page at a time and at
// most 20 pages a search. A new search raises the token, so the replies of
// an earlier one (still running when Return was pressed again) are dropped
// instead of being appended to the new results; next pages ask for the
// text that search was started with.
class QuotesModel final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 20;
    static constexpr int kMinCharacters = 3;

    explicit QuotesModel(Api& api, QObject* parent = nullptr);

    const QList<QJsonObject>& items() const { return m_items; }
    const QString& note() const { return m_note; }
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }
    bool started() const { return m_started; }
    // Whether "Show more" is offered: more follow and the cap is not reached.
    bool canShowMore() const { return m_hasMore && m_page <= kMaxPages; }

    // Reset: a new search for `text` (trimmed; at least three characters,
    // else only the note changes). Else the next page of the current one.
    // Never throws.
    QCoro::Task<> search(const QString& text, bool reset);

    // "20+ lines found", "1 line found" or the no-result line.
    static QString countNote(qsizetype count, bool more);

Q_SIGNALS:
    void changed();
    void itemsChanged();

private:
    Api* m_api;
    QList<QJsonObject> m_items;
    QString m_note;
    QString m_query; // what the current search asks for
    int m_page = 1;
    bool m_hasMore = false;
    bool m_loading = false;
    bool m_started = false;
    qint64 m_token = 0;
};

} // namespace ludora
