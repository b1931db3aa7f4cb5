#pragma once

#include <QString>

namespace ludora {

// Outside text as a menu or action title: "&" would turn the next letter
// into a mnemonic, so it is doubled.
inline QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Outside text as a tool tip, which Qt would otherwise read as rich text.
inline QString toolTipText(const QString& text) {
    return QLatin1String("<qt>") + text.toHtmlEscaped() + QLatin1String("</qt>");
}

} // namespace ludora
