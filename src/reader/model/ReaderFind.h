#pragma once

#include "service/PageText.h"

#include <QList>
#include <QString>

namespace ludora {

// One bubble whose text holds the query.
struct ReaderFindHit {
    QString id; // "<page>-<bubble index>"
    int page = 0;
    int bubble = 0;
    QString text;

    friend bool operator==(const ReaderFindHit&, const ReaderFindHit&) = default;
};

// Find in the dialogue of one issue. The bubble texts are folded once, when
// the text arrives, so a keystroke only compares.
class ReaderFind {
public:
    static constexpr int kMaxHits = 200;
    static constexpr int kMinQueryLength = 2; // in characters as the user sees them

    // The query as searched: white space and line breaks cut at both ends.
    static QString trimmedQuery(const QString& query);
    // Whether the trimmed query is long enough to search.
    static bool searchable(const QString& query);
    // Case folded and composed: upper and lower case meet, and so do the
    // composed and decomposed forms of one accented letter; accents still count.
    static QString folded(const QString& text);

    // Takes the text; none empties the index.
    void setText(const PageText* text);

    // Bubbles in page order (numerically), then in their order on the page,
    // sound effects included; at most kMaxHits.
    QList<ReaderFindHit> find(const QString& query) const;

    // The same search straight over a text, without an index.
    static QList<ReaderFindHit> find(const PageText* text, const QString& query);

private:
    struct Entry {
        int page;
        int bubble;
        QString text;
        QString folded;
    };
    QList<Entry> m_entries;
    bool m_hasText = false;
};

} // namespace ludora
