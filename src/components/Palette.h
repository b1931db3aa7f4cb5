#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;
class QPalette;

namespace ludora {

class ColorSchemePortal;

// The program's named colours and fonts. Sixteen colours follow the
// appearance (light or dark); the others stay the same in both, for surfaces
// that are always dark and for marks drawn over pictures. Colours resolve at
// drawing time, so widgets read them in their paint code.
class Palette {
public:
    enum class Role {
        // follow the appearance
        background,
        surface,
        surface2,
        surface3,
        line,
        ink,
        ink2,
        ink3,
        accent,
        accentSoft,
        onAccent,
        success,
        danger,
        gold,
        notice,
        onNotice,
        // fixed
        darkBackground,
        darkSurface,
        darkLine,
        darkGlass,
        darkInk,
        darkInk2,
        paleInk,
        darkAccent,
        darkGold,
        scrim,
        heroWhite,
    };
    static constexpr int kRoleCount = 27;

    // The colour of a role in the given appearance, or the current one.
    static QColor color(Role role, bool dark);
    static QColor color(Role role) { return color(role, isDark()); }

    // The appearance being drawn in now (set by applyAppearance).
    static bool isDark();

    static QColor background() { return color(Role::background); }
    static QColor surface() { return color(Role::surface); }
    static QColor surface2() { return color(Role::surface2); }
    static QColor surface3() { return color(Role::surface3); }
    static QColor line() { return color(Role::line); }
    static QColor ink() { return color(Role::ink); }
    static QColor ink2() { return color(Role::ink2); }
    static QColor ink3() { return color(Role::ink3); }
    static QColor accent() { return color(Role::accent); }
    static QColor accentSoft() { return color(Role::accentSoft); }
    static QColor onAccent() { return color(Role::onAccent); }
    static QColor success() { return color(Role::success); }
    static QColor danger() { return color(Role::danger); }
    static QColor notice() { return color(Role::notice); }
    static QColor onNotice() { return color(Role::onNotice); }

    static QColor darkGlass() { return color(Role::darkGlass); }
    static QColor darkAccent() { return color(Role::darkAccent); }
    static QColor darkGold() { return color(Role::darkGold); }
    static QColor scrim() { return color(Role::scrim); }
    static QColor heroWhite() { return color(Role::heroWhite); }

    // The program's text font (Inter when installed, else the desktop's) at a
    // size in device-independent pixels.
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false);
    // A font's size in device-independent pixels, half sizes included.
    static qreal pixelSize(const QFont& font);
    static QFont pageTitleFont(); // 28 bold
    static QFont titleFont();     // 22 bold
    static QFont headlineFont();  // 18 bold
    static QFont eyebrowFont();   // 11 bold; callers add their letter tracking

    // The Qt palette that tints the platform's own controls.
    static QPalette qtPalette(bool dark);
};

// Turns the stored setting `theme` ("light", "dark", "system"; anything else
// reads as dark) into the application's look: the Fusion style, our palette
// and the text font. "system" follows the desktop's colour scheme.
void applyAppearance(const QString& theme);

// Draws the card look behind a view: a rounded rectangle filled with `fill`,
// outlined in `line` at width 1.
void cardBackground(QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius);

// The appearance state behind applyAppearance, and the signal widgets follow
// to re-read colours kept outside paint code.
class Appearance final : public QObject {
    Q_OBJECT
public:
    static Appearance& instance();

    QString theme() const { return m_theme; }
    bool isDark() const { return m_dark; }
    // The desktop's scheme as last read from the XDG desktop portal; none
    // when there is no portal (then "system" means light).

    // Sets what the desktop reports, as the portal's change signal does.
    void setSystemDark(std::optional<bool> dark);

Q_SIGNALS:
    void changed();

private:
    friend void applyAppearance(const QString& theme);
    Appearance();
    void apply(const QString& theme);
    void followPortal();

    QString m_theme = QStringLiteral("dark");
    bool m_dark = true;
    bool m_portalRead = false;
    ColorSchemePortal* m_portal = nullptr;
    std::optional<bool> m_systemDark;
};

} // namespace ludora
