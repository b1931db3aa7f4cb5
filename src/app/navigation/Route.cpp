/*
 * Hashes routes and stack entries from the values that tell them apart, for Qt's hash containers.
 */
#include "app/navigation/Route.h"

#include <QHashFunctions>

namespace ludora {

size_t qHash(const Route& route, size_t seed) {
    // Without the kind, a category and a quotes route holding the same text would hash alike.
    seed = qHashMulti(seed, static_cast<int>(route.kind()));
    // A comic's note counts in equality but not here; equal comics still hash alike.
    return route.visit(
        [seed](const Route::ComicPage& p) { return qHashMulti(seed, p.comic.id, p.comic.chapterId); },
        [seed](const Route::Comments& p) { return qHashMulti(seed, p.comicId, p.title); },
        [seed](const Route::Category& p) { return qHashMulti(seed, p.name); },
        [seed](const Route::Collection& p) { return qHashMulti(seed, p.id, p.title); },
        [seed](const Route::Club& p) { return qHashMulti(seed, p.id); },
        [seed](const Route::Quotes& p) { return qHashMulti(seed, p.text); });
}

size_t qHash(const PageEntry& entry, size_t seed) {
    return qHashMulti(seed, entry.id, entry.route);
}

} // namespace ludora
