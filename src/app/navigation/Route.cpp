#include "app/navigation/Route.h"

#include <QHashFunctions>

namespace ludora {

size_t qHash(const Route& route, size_t seed) {
    seed = qHashMulti(seed, static_cast<int>(route.kind()));
    return std::visit(
        [seed](const auto& p) -> size_t {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Route::ComicPage>)
                return qHashMulti(seed, p.comic.id, p.comic.chapterId);
            else if constexpr (std::is_same_v<T, Route::Comments>)
                return qHashMulti(seed, p.comicId, p.title);
            else if constexpr (std::is_same_v<T, Route::Category>)
                return qHashMulti(seed, p.name);
            else if constexpr (std::is_same_v<T, Route::Collection>)
                return qHashMulti(seed, p.id, p.title);
            else if constexpr (std::is_same_v<T, Route::Club>)
                return qHashMulti(seed, p.id);
            else
                return qHashMulti(seed, p.text);
        },
        route.payload());
}

size_t qHash(const PageEntry& entry, size_t seed) {
    return qHashMulti(seed, entry.id, entry.route);
}

} // namespace ludora
