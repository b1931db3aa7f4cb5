#pragma once

#include <QtGlobal>
#include <cstdint>
#include <initializer_list>

namespace ludora::demo {

// A small deterministic generator (splitmix64). Every value of the catalog
// and every picture comes from one seeded from fixed numbers, so each run of
// the service serves the same comics, pages and bubbles.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}

    // A generator for one thing (a comic, a page) named by a few numbers.
    static DemoRandom of(std::initializer_list<std::uint64_t> keys) {
        std::uint64_t seed = 0x9e3779b97f4a7c15ull;
        for (std::uint64_t k : keys) {
            DemoRandom mix(seed ^ (k + 0x632be59bd9b4e019ull));
            seed = mix.next();
        }
        return DemoRandom(seed);
    }

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // 0 <= value < bound (bound > 0).
    int below(int bound) { return bound <= 1 ? 0 : int(next() % std::uint64_t(bound)); }
    // lo <= value <= hi.
    int range(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // 0 <= value < 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

    template <typename List> const auto& pick(const List& list) { return list[below(int(std::size(list)))]; }

private:
    std::uint64_t m_state;
};

} // namespace ludora::demo
