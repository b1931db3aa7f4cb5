#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>

namespace ludora {

// The (integer key, value) pairs of a reply value keyed by number text: an
// object's keys that are strict integer text, or a list's positions from 0.
// Anything else gives no pairs.
QList<QPair<qint64, QJsonValue>> keyedEntries(const QJsonValue& value);

} // namespace ludora
