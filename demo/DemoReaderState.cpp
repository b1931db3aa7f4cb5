#include "demo/DemoReaderState.h"

#include <algorithm>

namespace ludora::demo {

namespace {
constexpr qint64 kFirstNewCharacterId = 900'001;
} // namespace

QList<int> DemoReaderState::savedPages(int userId, qint64 chapterId) const {
    const QSet<int> pages = m_saved.value(userId).value(chapterId);
    QList<int> sorted(pages.cbegin(), pages.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void DemoReaderState::setSaved(int userId, qint64 chapterId, int page, bool saved) {
    QSet<int>& pages = m_saved[userId][chapterId];
    if (saved)
        pages.insert(page);
    else
        pages.remove(page);
}

void DemoReaderState::addTag(qint64 chapterId, Tag tag) {
    m_tags[chapterId].append(std::move(tag));
}

qint64 DemoReaderState::newCharacterId(const QString& name) {
    const QString key = name.toCaseFolded();
    const auto it = m_newNames.constFind(key);
    if (it != m_newNames.constEnd())
        return *it;
    const qint64 id = kFirstNewCharacterId + m_newNames.size();
    m_newNames.insert(key, id);
    return id;
}

} // namespace ludora::demo
