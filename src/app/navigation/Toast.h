#pragma once

#include <QString>
#include <optional>

namespace ludora {

// A transient message at the bottom of the main window, shown by the toast
// overlay. Two toasts are the same toast when their ids are equal, whatever
// their texts.
struct Toast {
    quint64 id = 0;
    QString text;
    std::optional<QString> actionTitle; // the action button's title
    bool isError = false;

    friend bool operator==(const Toast& a, const Toast& b) { return a.id == b.id; }
};

} // namespace ludora
