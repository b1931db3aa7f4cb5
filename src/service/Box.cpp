/*
 * Converts a page rectangle between the service's [x, y, width, height] in thousandths and the
 * edge fractions a Box holds. Reading keeps values outside the page; writing clamps them.
 */
#include "service/Box.h"

#include "service/JsonReaders.h"

#include <QJsonArray>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

double clampUnit(double v) {
    if (!(v > 0)) // also NaN
        return 0;
    return v > 1 ? 1 : v;
}

qint64 thousandths(double v) {
    return static_cast<qint64>(std::round(v * 1000));
}

} // namespace

std::optional<Box> Box::fromJson(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray list = value.toArray();
    if (list.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto d = jsonValueDouble(list.at(i));
        if (!d)
            return std::nullopt;
        v[i] = *d;
    }
    // The far edges are sums: [100, 200, 300, 400] becomes l 0.1, t 0.2, r 0.4, b 0.6.
    return Box{v[0] / 1000, v[1] / 1000, (v[0] + v[2]) / 1000, (v[1] + v[3]) / 1000};
}

QString Box::clamped() const {
    // Edges are clamped before the sizes are taken, so an overhang shortens the box: l -0.1 with r
    // 0.4 gives x 0 and width 400, not 500.
    const double cl = clampUnit(l), ct = clampUnit(t), cr = clampUnit(r), cb = clampUnit(b);
    // Every value lies in [-1000, 1000] here, so the conversions are safe.
    return u"["_s + QString::number(thousandths(cl)) + u","_s + QString::number(thousandths(ct)) + u","_s +
           QString::number(thousandths(cr - cl)) + u","_s + QString::number(thousandths(cb - ct)) + u"]"_s;
}

} // namespace ludora
