#pragma once

#include <QAccessible>

struct QMetaObject;

namespace ludora {

// Gives every widget of the class `type` (that class itself, not those
// derived from it) the accessible role a plain QWidget lacks: a window, a
// pane, a document. Calling it again for a type changes nothing.
void setAccessibleRole(const QMetaObject& type, QAccessible::Role role);

} // namespace ludora
