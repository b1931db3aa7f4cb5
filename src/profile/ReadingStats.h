#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace ludora {
class Api;
}

// What this computer has recorded of the user's reading, as the Profile's
// statistics card shows it: the reading time per day and the counts of the
// local history. Nothing here talks to the service.
namespace ludora::ReadingStats {

// One bar of the chart.
struct DayBar {
    QString id;    // the day's key, "yyyy-MM-dd", as the reading time is stored
    QString label; // the narrow weekday name in the user's language
    qint64 seconds = 0;
    bool today = false;

    friend bool operator==(const DayBar&, const DayBar&) = default;
};

inline constexpr qint64 kDayReadSeconds = 60;
inline constexpr double kBarMaxHeight = 64;
inline constexpr double kBarMinHeight = 3;

// The last `count` calendar days, oldest first, the day of `now` last.
QList<DayBar> dayBars(int count, const QDateTime& now, const QLocale& locale = QLocale());

// "0 min", "under a minute", "12 min", "1 h 30 min".
QString formatReadingTime(qint64 seconds);

// The figures of the card, computed afresh each time.
struct Figures {
    QList<DayBar> bars; // the 14 days of the chart
    qint64 today = 0;
    qint64 week = 0;  // the last 7 bars
    int daysRead = 0; // of the last 30 days, those with a minute or more
    int streak = 0;
    qint64 saved = 0;    // comics of the local history
    qint64 finished = 0; // issues marked read on this computer for them
    qint64 scale = 60;   // the largest day of the chart, at least a minute
};
Figures figures(const QDateTime& now, const Api& api);

// A bar's height for its seconds on a chart scaled to `scale`: the tallest
// day reaches the full height, no bar is shorter than the minimum, and a day
// under a minute keeps the minimum.
double barHeight(qint64 seconds, qint64 scale);

// The texts of the tiles and counts.
QString streakText(int days);
QString daysReadLabel(int days);
QString savedText(qint64 comics);
QString finishedText(qint64 issues);
// "2025-03-14: 12 min", the bar's tool tip and accessible name.
QString barDescription(const DayBar& bar);

} // namespace ludora::ReadingStats
