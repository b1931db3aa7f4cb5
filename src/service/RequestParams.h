#pragma once

#include <QMap>
#include <QString>
#include <concepts>

namespace ludora {

// Request parameters: text to text. QMap keeps keys sorted, which the offline
// copy's key relies on.
using Params = QMap<QString, QString>;

template <std::integral T>
requires(!std::same_as<T, bool>) inline QString toParam(T value) {
    return QString::number(value);
}
inline QString toParam(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace ludora
