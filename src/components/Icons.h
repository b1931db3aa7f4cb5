#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ludora {

// The symbols the screens name, mapped to freedesktop icon names. Icons come
// from the user's theme with Breeze as the fallback, and are drawn tinted in
// a palette colour, as monochrome symbols.
class Icons {
public:
    // The freedesktop names tried for a symbol, best first; empty for a
    // symbol the table does not know.
    static QStringList themeNames(const QString& symbol);
    // The first of those names the installed themes have (else the first).
    static QString themeName(const QString& symbol);
    static bool isKnown(const QString& symbol) { return !themeNames(symbol).isEmpty(); }
    static QStringList symbols();

    // The theme's icon, untinted.
    static QIcon icon(const QString& symbol);
    // The icon at `pixelSize` device-independent pixels, its shape filled
    // with `tint`; cached.
    static QPixmap pixmap(const QString& symbol, int pixelSize, const QColor& tint,
                          qreal devicePixelRatio = 1.0);
    // An icon for actions and buttons, tinted for its normal and disabled states.
    static QIcon tinted(const QString& symbol, const QColor& tint, const QColor& disabledTint = {});

    // Sets Breeze as the fallback theme (once) so every symbol exists.
    static void installFallbackTheme();
};

} // namespace ludora
