#pragma once

#include "service/Downloads.h"

#include <QList>
#include <QString>
#include <optional>

// What the settings panel says and what its controls turn into, apart from
// the widgets.
namespace ludora::ReaderSettingsTexts {

// "Speed 4", in paged mode "Speed 4 · a page every 10 s", for level 0...9.
QString speedTitle(int speed, bool paged);
// A slider value of the column width, to the nearest 50 (halves away from zero).
int columnWidthStep(double value);
QString columnWidthTitle(int width);

// The download button's title for the open issue.
struct DownloadState {
    bool downloaded = false;
    bool active = false;
    std::optional<Downloads::Progress> progress;
};
QString downloadTitle(const DownloadState& state);
DownloadState downloadState(const Downloads& downloads, qint64 issue);

// The segments' stored values, in their order.
inline const QList<int> kSleepMinutes{0, 15, 30, 60};
inline const QList<int> kSoundEffects{0, 1, 2};
// The segment showing a stored value; -1 when none does.
int segmentOf(const QList<int>& values, qint64 stored);

} // namespace ludora::ReaderSettingsTexts
