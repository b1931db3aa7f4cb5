#pragma once

#include <QString>
#include <QStringList>

// The stored settings that the settings window and the Profile bind to their
// controls, each with the one default both use. The reader and the
// background checks read the same keys; writing goes through Prefs, so every
// control bound to a key follows a change made elsewhere at once.
namespace ludora::BoundSettings {

struct Switch {
    const char* key;
    bool fallback;
};

struct Choice {
    const char* key;
    int fallback;
    int low;
    int high;
};

inline constexpr Switch kPaged{"paged", false};
inline constexpr Switch kRightToLeft{"reader_rtl", false};
inline constexpr Switch kSpreads{"reader_spreads", true};
inline constexpr Switch kCrop{"reader_crop", false};
inline constexpr Switch kTapZones{"tap_zones", true};
inline constexpr Switch kAutoNext{"reader_auto_next", true};
inline constexpr Switch kKeepScreenOn{"keep_screen_on", true};
inline constexpr Switch kAlerts{"update_alerts", false};
inline constexpr Switch kCommute{"commute_packs", false};

inline constexpr Choice kFit{"reader_fit", 0, 0, 2};
inline constexpr Choice kLook{"reader_filter", 0, 0, 9};
inline constexpr Choice kSpeed{"scroll_level", 3, 0, 9};

inline constexpr auto kThemeKey = "theme";

QString key(const Switch& setting);
QString key(const Choice& setting);
bool value(const Switch& setting);
void set(const Switch& setting, bool on);
int value(const Choice& setting);
void set(const Choice& setting, int value);

// "dark", "light" or "system"; anything else stored reads as "dark".
QString theme();
void setTheme(const QString& theme);
// The three themes in the order both pickers show them, with their titles.
const QStringList& themeValues();
const QStringList& themeTitles();

// The titles of the pickers, indexed by the stored value.
const QStringList& fitTitles();
const QStringList& lookTitles();

// "Auto-scroll speed: 4 of 10" for the stored level 3.
QString speedLabel(int level);

} // namespace ludora::BoundSettings
