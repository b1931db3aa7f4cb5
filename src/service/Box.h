#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace ludora {

// A rectangle on a page in page-relative coordinates: origin top-left, 1 is
// the page's full width or height. Nothing keeps it inside the page; only
// clamped() clamps. The default is the whole page.
struct Box {
    double l = 0;
    double t = 0;
    double r = 1;
    double b = 1;

    static constexpr Box wholePage() { return Box{0, 0, 1, 1}; }

    // Replies give [x, y, w, h] in thousandths of the page, as numbers or
    // number texts; anything else gives none.
    static std::optional<Box> fromJson(const QJsonValue& value);

    // "[x,y,w,h]" in thousandths, clamped to the page, as the service takes it back.
    QString clamped() const;

    friend bool operator==(const Box&, const Box&) = default;
};

inline size_t qHash(const Box& box, size_t seed = 0) {
    return qHashMulti(seed, box.l, box.t, box.r, box.b);
}

} // namespace ludora
