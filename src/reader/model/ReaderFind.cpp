/*
 * Searches the bubble texts of one issue: setText() flattens the pages into a list of entries,
 * each with a folded copy of its text, and find() folds the trimmed query the same way and scans
 * that list for substring matches. Since the list keeps page order, the hits need no sorting, and
 * stopping at kMaxHits keeps the earliest ones.
 */
#include "reader/model/ReaderFind.h"
#include "service/TextFunctions.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

QString hitId(int page, int bubble) {
    return QString::number(page) + u'-' + QString::number(bubble);
}

} // namespace

QString ReaderFind::trimmedQuery(const QString& query) {
    return query.trimmed();
}

bool ReaderFind::searchable(const QString& query) {
    // A query of one letter between spaces trims to one character and is refused.
    return characterCount(trimmedQuery(query), kMinQueryLength) >= kMinQueryLength;
}

QString ReaderFind::folded(const QString& text) {
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

void ReaderFind::setText(const PageText* text) {
    m_entries.clear();
    m_hasText = text != nullptr;
    if (!text)
        return;
    // QMap keeps its page keys in ascending numeric order.
    for (auto it = text->pages.cbegin(); it != text->pages.cend(); ++it) {
        // An Entry stores its page as an int, so a key outside that range is skipped rather than
        // cut down to a wrong page.
        if (it.key() < std::numeric_limits<int>::min() || it.key() > std::numeric_limits<int>::max())
            continue;
        const QList<Bubble>& bubbles = it.value();
        for (qsizetype i = 0; i < bubbles.size(); ++i)
            m_entries.append(Entry{int(it.key()), int(i), bubbles[i].text, folded(bubbles[i].text)});
    }
}

QList<ReaderFindHit> ReaderFind::find(const QString& query) const {
    QList<ReaderFindHit> hits;
    if (!m_hasText || !searchable(query))
        return hits;
    const QString needle = folded(trimmedQuery(query));
    for (const Entry& e : m_entries) {
        if (!e.folded.contains(needle))
            continue;
        hits.append(ReaderFindHit{hitId(e.page, e.bubble), e.page, e.bubble, e.text});
        if (hits.size() == kMaxHits)
            break;
    }
    return hits;
}

QList<ReaderFindHit> ReaderFind::find(const PageText* text, const QString& query) {
    ReaderFind index;
    index.setText(text);
    return index.find(query);
}

} // namespace ludora
