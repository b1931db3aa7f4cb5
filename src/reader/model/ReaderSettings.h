#pragma once

#include <QString>
#include <QVariant>

// The reader's stored settings: key names and the value each one has when
// its key is absent. Read through Prefs, so a stored value always wins, also
// one equal to the default; a speed, fit or look outside its range reads as
// the default.
namespace ludora {

// The reader's choices as the settings file holds them: each value is the
// number stored.
enum class ReaderFit : int { page = 0, width = 1, height = 2 };
// The stage around the pages. A stored number no value names is kept as it
// is (the settings show no choice) and painted as black.
enum class ReaderBackground : int { black = 0, grey = 1, white = 2 };
// In panel view: a wordy panel shakes, and with the thump makes a sound.
enum class ReaderSoundEffects : int { off = 0, shake = 1, shakeAndThump = 2 };

} // namespace ludora

namespace ludora::ReaderSettings {

inline constexpr auto kSpreads = "reader_spreads";
inline constexpr auto kFit = "reader_fit";
inline constexpr auto kBackground = "reader_bg";
inline constexpr auto kBrightness = "reader_brightness";
inline constexpr auto kFilter = "reader_filter";
inline constexpr auto kCrop = "reader_crop";
inline constexpr auto kColumn = "reader_mac_column";
inline constexpr auto kColumnFill = "reader_mac_column_fill";
inline constexpr auto kRail = "reader_mac_rail";
inline constexpr auto kRailBottom = "reader_mac_rail_bottom";
inline constexpr auto kComments = "reader_mac_comments";
inline constexpr auto kScrollLevel = "scroll_level";
inline constexpr auto kAutoNext = "reader_auto_next";
inline constexpr auto kSleep = "reader_sleep";
inline constexpr auto kClearText = "reader_clear_text";
inline constexpr auto kSmartSpeed = "reader_smart_speed";
inline constexpr auto kSfx = "reader_sfx";
inline constexpr auto kTapZones = "tap_zones";
inline constexpr auto kKeepScreenOn = "keep_screen_on";

inline constexpr int kColumnMin = 480;
inline constexpr int kColumnMax = 2400;
inline constexpr int kSpeedMax = 9;
inline constexpr int kFitMax = 2;
inline constexpr int kLookMax = 9;

// What the model reads once, when it is made.
struct Values {
    bool showRail = true;
    bool railBottom = false;
    bool showComments = false;
    int speed = 3;
    ReaderFit fit = ReaderFit::page;
    bool spreadsOn = true;
    ReaderBackground background = ReaderBackground::black;
    double brightness = -1.0;
    int look = 0;
    bool trim = false;
    int columnMax = 1100;
    bool columnFill = false;

    friend bool operator==(const Values&, const Values&) = default;
};

Values load();

// Read at their moment of use.
bool keepScreenOn();
bool autoNext();
int sleepMinutes();
int speed(); // scroll_level, read for every auto-scroll step and speed key
int look();  // reader_filter, read for every picture request
bool trim(); // reader_crop, likewise
bool clearText();
bool smartSpeed();
bool tapZones();
// reader_sfx: a number no value names reads as off.
ReaderSoundEffects soundEffects();

// Writes one key at once.
void store(const char* key, const QVariant& value);

} // namespace ludora::ReaderSettings
