#pragma once

#include <QString>

namespace ludora {

// Outside text as a menu or action title: "&" would turn the next letter
// into a mnemonic, so it is doubled.
inline QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace ludora
