/*
 * Files tags under their issue and gives new character names ids from 900001 up. Names are
 * case-folded, so "Mira" and "MIRA" share one id.
 */
#include "demo/DemoReaderState.h"

namespace ludora::demo {

namespace {
constexpr qint64 kFirstNewCharacterId = 900'001;
} // namespace

void DemoReaderState::addTag(qint64 chapterId, Tag tag) {
    m_tags[chapterId].append(std::move(tag));
}

qint64 DemoReaderState::newCharacterId(const QString& name) {
    const QString key = name.toCaseFolded();
    const auto it = m_newNames.constFind(key);
    if (it != m_newNames.constEnd())
        return *it;
    // Names are never removed, so the map's size yields an unused id.
    const qint64 id = kFirstNewCharacterId + m_newNames.size();
    m_newNames.insert(key, id);
    return id;
}

} // namespace ludora::demo
