/*
 * Turns the reading time stored per day and the local history into the figures, bar heights and
 * texts of a card. The figures function calls dayBars twice, for 14 and for 30 days, and takes its
 * totals from those bars, from Prefs and from LocalHistory. One clock value passes through the
 * whole computation, so the bars, the streak and today's time refer to the same moment.
 */
#include "profile/ReadingStats.h"

#include "service/LocalHistory.h"
#include "service/Prefs.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::ReadingStats {

QList<DayBar> dayBars(int count, const QDateTime& now, const QLocale& locale) {
    QList<DayBar> bars;
    if (count <= 0)
        return bars;
    const QMap<QString, qint64> days = Prefs::readingDays();
    // Calendar days of the local date, so a 23- or 25-hour day neither skips
    // nor repeats a bar.
    const QDate today = now.toLocalTime().date();
    // The C locale names weekdays by number; letters read better.
    const QLocale names = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
    bars.reserve(count);
    for (int i = 0; i < count; ++i) {
        // With a count of 14, i = 0 is 13 days ago and i = 13 is today.
        const QDate day = today.addDays(i - count + 1);
        if (!day.isValid())
            continue;
        DayBar bar;
        // Noon, because a clock change can remove midnight from a day in some time zones.
        bar.id = Prefs::dayKey(QDateTime(day, QTime(12, 0)));
        bar.label = names.dayName(day.dayOfWeek(), QLocale::NarrowFormat);
        bar.seconds = days.value(bar.id, 0);
        bar.today = i == count - 1;
        bars.append(bar);
    }
    return bars;
}

QString formatReadingTime(qint64 seconds) {
    if (seconds <= 0)
        return u"0 min"_s;
    if (seconds < 60)
        return u"under a minute"_s;
    if (seconds < 3600)
        return QString::number(seconds / 60) + u" min"_s;
    // 5400 seconds give "1 h 30 min"; leftover seconds are dropped.
    return QString::number(seconds / 3600) + u" h "_s + QString::number((seconds / 60) % 60) + u" min"_s;
}

Figures figures(const QDateTime& now, const Api& api) {
    Figures f;
    f.bars = dayBars(14, now);
    // Of 14 bars the week is those from index 7 on; the floor of 0 covers a shorter list.
    const qsizetype weekFrom = std::max<qsizetype>(0, f.bars.size() - 7);
    for (qsizetype i = 0; i < f.bars.size(); ++i) {
        if (i >= weekFrom)
            f.week += f.bars.at(i).seconds;
        f.scale = std::max(f.scale, f.bars.at(i).seconds);
    }
    const QList<DayBar> month = dayBars(30, now);
    f.daysRead = int(std::count_if(month.cbegin(), month.cend(),
                                   [](const DayBar& bar) { return bar.seconds >= kDayReadSeconds; }));
    f.streak = Prefs::streakDays(now);
    f.today = Prefs::readSeconds(now);
    // Only comics in the local history are counted, with one readIssues lookup for each entry.
    const QList<LocalHistory::Entry> history = LocalHistory::load(api);
    f.saved = history.size();
    for (const LocalHistory::Entry& entry : history)
        f.finished += LocalHistory::readIssues(entry.id, api).size();
    return f;
}

double barHeight(qint64 seconds, qint64 scale) {
    // A day under a minute is not a day read: the flat track bar, however
    // small the fortnight's largest day.
    if (seconds < kDayReadSeconds)
        return kBarMinHeight;
    const auto s = double(std::max<qint64>(scale, kDayReadSeconds));
    // On a scale of 3600, 1800 seconds give 32, and 60 seconds give about 1.07, raised to 3.
    // Nothing caps the result, so scale must be no less than seconds, as the maximum taken in
    // figures ensures.
    return std::max(kBarMinHeight, double(std::max<qint64>(seconds, 0)) * kBarMaxHeight / s);
}

QString streakText(int days) {
    return days == 1 ? u"1 day"_s : QString::number(days) + u" days"_s;
}

QString daysReadLabel(int days) {
    return days == 1 ? u"day read in 30"_s : u"days read in 30"_s;
}

QString savedText(qint64 comics) {
    return QString::number(comics) + (comics == 1 ? u" comic"_s : u" comics"_s) + u" with a saved position"_s;
}

QString finishedText(qint64 issues) {
    return QString::number(issues) + (issues == 1 ? u" issue"_s : u" issues"_s) + u" finished"_s;
}

QString barDescription(const DayBar& bar) {
    return bar.id + u": "_s + formatReadingTime(bar.seconds);
}

} // namespace ludora::ReadingStats
