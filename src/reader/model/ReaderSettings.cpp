/*
 * Turns stored key-value preferences into typed reader settings, supplying a default for each key
 * and bounding numbers on the way in. load() gathers the display values into one snapshot, while
 * the single getters go back to Prefs on each call.
 */
#include "reader/model/ReaderSettings.h"

#include "service/Prefs.h"

#include <algorithm>

namespace ludora::ReaderSettings {

namespace {

bool readBool(const char* key, bool fallback) {
    return Prefs::boolSetting(QString::fromLatin1(key), fallback);
}

// An out-of-range number moves to the nearest limit and does not become the fallback: a stored
// column of 3000 reads as 2400, one of 100 as 480. Clamping in 64 bits comes first, so the
// narrowing to int cannot wrap.
int readInt(const char* key, int fallback, int low, int high) {
    const qint64 v = Prefs::intValue(QString::fromLatin1(key), fallback);
    return int(std::clamp<qint64>(v, low, high));
}

constexpr int kAnyInt = 1 << 30;

} // namespace

Values load() {
    Values v;
    v.showRail = readBool(kRail, true);
    v.railBottom = readBool(kRailBottom, false);
    v.showComments = readBool(kComments, false);
    v.speed = speed();
    v.fit = ReaderFit(Prefs::intInRange(QString::fromLatin1(kFit), 0, 0, kFitMax));
    v.spreadsOn = readBool(kSpreads, true);
    // The enum's underlying type is int, so the cast is defined for a number without a name, such
    // as 7.
    v.background = ReaderBackground(readInt(kBackground, 0, -kAnyInt, kAnyInt));
    v.brightness = Prefs::doubleValue(QString::fromLatin1(kBrightness), -1.0);
    v.look = look();
    v.trim = trim();
    v.columnMax = readInt(kColumn, 1100, kColumnMin, kColumnMax);
    v.columnFill = readBool(kColumnFill, false);
    return v;
}

bool keepScreenOn() {
    return readBool(kKeepScreenOn, true);
}

bool autoNext() {
    return readBool(kAutoNext, true);
}

int sleepMinutes() {
    // A negative stored number reads as 0.
    return readInt(kSleep, 0, 0, kAnyInt);
}

int speed() {
    return Prefs::intInRange(QString::fromLatin1(kScrollLevel), 3, 0, kSpeedMax);
}

int look() {
    return Prefs::intInRange(QString::fromLatin1(kFilter), 0, 0, kLookMax);
}

bool trim() {
    return readBool(kCrop, false);
}

bool clearText() {
    return readBool(kClearText, false);
}

bool smartSpeed() {
    return readBool(kSmartSpeed, false);
}

ReaderSoundEffects soundEffects() {
    return ReaderSoundEffects(
        Prefs::intInRange(QString::fromLatin1(kSfx), 0, 0, int(ReaderSoundEffects::shakeAndThump)));
}

bool tapZones() {
    return readBool(kTapZones, true);
}

void store(const char* key, const QVariant& value) {
    Prefs::setValue(QString::fromLatin1(key), value);
}

} // namespace ludora::ReaderSettings
