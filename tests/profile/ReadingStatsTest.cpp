// The statistics card's rules: reading time texts, the streak and the days
// of the chart across daylight-saving changes, the figures from the stored
// reading days and the local history, and the bars' heights.
#include "profile/ReadingStats.h"
#include "../service/StoredSettings.h"
#include "../support/DemoFixture.h"
#include "service/LocalHistory.h"
#include "service/Prefs.h"

#include <QSettings>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

void storeDays(const QVariantMap& days) {
    QSettings().setValue(u"read_days"_s, days);
}

class ReadingStatsTest : public DemoFixture {};

} // namespace

TEST(ReadingTime, Texts) {
    const std::pair<qint64, const char*> cases[] = {
        {-30, "0 min"},       {0, "0 min"},         {1, "under a minute"}, {59, "under a minute"},
        {60, "1 min"},        {150, "2 min"},       {3599, "59 min"},      {3600, "1 h 0 min"},
        {5430, "1 h 30 min"}, {7199, "1 h 59 min"}, {90000, "25 h 0 min"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ReadingStats::formatReadingTime(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(ReadingTime, TileAndCountTexts) {
    EXPECT_EQ(ReadingStats::streakText(0), u"0 days"_s);
    EXPECT_EQ(ReadingStats::streakText(1), u"1 day"_s);
    EXPECT_EQ(ReadingStats::streakText(12), u"12 days"_s);
    EXPECT_EQ(ReadingStats::daysReadLabel(0), u"days read in 30"_s);
    EXPECT_EQ(ReadingStats::daysReadLabel(1), u"day read in 30"_s);
    EXPECT_EQ(ReadingStats::savedText(0), u"0 comics with a saved position"_s);
    EXPECT_EQ(ReadingStats::savedText(1), u"1 comic with a saved position"_s);
    EXPECT_EQ(ReadingStats::finishedText(1), u"1 issue finished"_s);
    EXPECT_EQ(ReadingStats::finishedText(3), u"3 issues finished"_s);
    EXPECT_EQ(ReadingStats::barDescription({u"2025-03-14"_s, u"F"_s, 720, false}), u"2025-03-14: 12 min"_s);
}

TEST(ReadingTime, BarHeights) {
    struct Case {
        qint64 seconds;
        qint64 scale;
        double height;
    };
    const Case cases[] = {
        {120, 600, 12.8}, // a fifth of the tallest day
        {600, 600, 64},   {60, 60, 64}, {0, 60, 3},
        {59, 60, 3}, // under a minute: the flat track bar, even on a chart of 59 seconds
        {59, 59, 3},      {30, 45, 3},  {61, 6000, 3}, // never below the minimum
        {60, 30, 64},                                  // a scale under a minute counts as a minute
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ReadingStats::barHeight(c.seconds, c.scale), c.height)
            << c.seconds << " of " << c.scale;
}

TEST_F(ReadingStatsTest, StreakCountsCalendarDaysAcrossTimeChanges) {
    struct Case {
        const char* zone;
        QDateTime now;
        QVariantMap days;
        int streak;
    };
    const QDateTime afterSpring = local(2025, 3, 31, 0, 30);   // Berlin's 30 March has 23 hours
    const QDateTime afterAutumn = local(2025, 10, 27, 23, 30); // its 26 October has 25
    const std::vector<Case> cases{
        {"Europe/Berlin",
         afterSpring,
         {{u"2025-03-29"_s, 60}, {u"2025-03-30"_s, 60}, {u"2025-03-31"_s, 60}},
         3},
        {"Europe/Berlin",
         afterAutumn,
         {{u"2025-10-25"_s, 90}, {u"2025-10-26"_s, 90}, {u"2025-10-27"_s, 90}},
         3},
        {"Europe/Berlin", afterSpring, {{u"2025-03-30"_s, 60}}, 1}, // today not yet: from yesterday
        {"Europe/Berlin", afterSpring, {{u"2025-03-31"_s, 59}, {u"2025-03-30"_s, 120}}, 1},
        {"Europe/Berlin", afterSpring, {{u"2025-03-31"_s, 59}}, 0},
        {"Europe/Berlin", afterSpring, {{u"2025-03-31"_s, 600}, {u"2025-03-29"_s, 600}}, 1}, // a gap ends it
        {"Europe/Berlin", afterSpring, {}, 0},
        {"America/New_York",
         local(2025, 3, 10, 0, 15),
         {{u"2025-03-08"_s, 60}, {u"2025-03-09"_s, 60}, {u"2025-03-10"_s, 60}},
         3},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        const QDateTime now(c.now.date(), c.now.time(), Qt::LocalTime);
        storeDays(c.days);
        EXPECT_EQ(Prefs::streakDays(now), c.streak)
            << c.zone << " " << c.days.keys().join(u',').toStdString();
        EXPECT_EQ(ReadingStats::figures(now, *api).streak, c.streak);
    }
}

TEST_F(ReadingStatsTest, DayBarsAreConsecutiveCalendarDaysEndingToday) {
    ScopedTimeZone zone("Europe/Berlin");
    storeDays({{u"2025-03-30"_s, 125}, {u"2025-03-31"_s, 40}, {u"2025-03-17"_s, 999}});
    const QDateTime now = local(2025, 3, 31, 0, 30);
    const QList<ReadingStats::DayBar> bars = ReadingStats::dayBars(14, now, QLocale(QLocale::English));
    ASSERT_EQ(bars.size(), 14);
    EXPECT_EQ(bars.first().id, u"2025-03-18"_s);
    EXPECT_EQ(bars.last().id, u"2025-03-31"_s);
    for (qsizetype i = 1; i < bars.size(); ++i)
        EXPECT_EQ(QDate::fromString(bars[i - 1].id, u"yyyy-MM-dd"_s).addDays(1),
                  QDate::fromString(bars[i].id, u"yyyy-MM-dd"_s));
    EXPECT_EQ(bars.at(12).seconds, 125);
    EXPECT_EQ(bars.last().seconds, 40);
    EXPECT_EQ(bars.first().seconds, 0);
    for (qsizetype i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].today, i == 13);
    EXPECT_EQ(bars.last().label, u"M"_s); // a Monday, in the user's language
    EXPECT_TRUE(ReadingStats::dayBars(0, now).isEmpty());
    EXPECT_EQ(ReadingStats::dayBars(30, now).size(), 30);
    // The C locale names days by number; the chart still shows letters.
    EXPECT_EQ(ReadingStats::dayBars(1, now, QLocale::c()).first().label, u"M"_s);
}

TEST_F(ReadingStatsTest, FiguresOfTheCard) {
    ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now = local(2025, 5, 20, 18);
    storeDays({{u"2025-05-20"_s, 59},   // today: under a minute, not a day read
               {u"2025-05-19"_s, 120},  // yesterday
               {u"2025-05-14"_s, 600},  // the last of the seven days
               {u"2025-05-13"_s, 3000}, // eighth day back: in the chart, not the week
               {u"2025-04-21"_s, 60},   // 29 days back: in the 30
               {u"2025-04-20"_s, 60}}); // 30 days back: outside
    test::reloadSettingsFromDisk();     // the numbers come back as text, as at a fresh start
    const ReadingStats::Figures f = ReadingStats::figures(now, *api);
    EXPECT_EQ(f.today, 59);
    EXPECT_EQ(f.week, 59 + 120 + 600);
    EXPECT_EQ(f.daysRead, 4);
    EXPECT_EQ(f.streak, 1);
    EXPECT_EQ(f.scale, 3000);
    EXPECT_EQ(f.bars.size(), 14);
    EXPECT_EQ(f.saved, 0);
    EXPECT_EQ(f.finished, 0);
}

TEST_F(ReadingStatsTest, UnreadableReadingDaysReadAsNothing) {
    const QString today = Prefs::dayKey(QDateTime::currentDateTime());
    // One day that is not a whole number spoils the days beside it too.
    const QVariant spoiled = QVariantMap{{today, 300}, {u"2020-01-01"_s, u"lots"_s}};
    for (const QVariant& stored : {QVariant(u"lots"_s), QVariant(QVariantList{1, 2}), QVariant(7), spoiled}) {
        QSettings().setValue(u"read_days"_s, stored);
        const ReadingStats::Figures f = ReadingStats::figures(QDateTime::currentDateTime(), *api);
        EXPECT_EQ(f.today, 0);
        EXPECT_EQ(f.week, 0);
        EXPECT_EQ(f.daysRead, 0);
        EXPECT_EQ(f.streak, 0);
        EXPECT_EQ(f.scale, 60);
        for (const auto& bar : f.bars)
            EXPECT_DOUBLE_EQ(ReadingStats::barHeight(bar.seconds, f.scale), 3);
    }
}

TEST_F(ReadingStatsTest, HistoryCountsAreThisUsersAndClearingKeepsTheTime) {
    LocalHistory::Entry one;
    one.id = 41;
    one.title = u"Harbour Lights"_s;
    one.chapterId = 900;
    LocalHistory::Entry two = one;
    two.id = 42;
    LocalHistory::save({one, two}, *api);
    HistoryStore::shared().setValue(Prefs::userPrefix(*api), u"read_41"_s, "900,901,902");
    storeDays({{Prefs::dayKey(QDateTime::currentDateTime()), 300}});
    const QDateTime now = QDateTime::currentDateTime();
    ReadingStats::Figures f = ReadingStats::figures(now, *api);
    EXPECT_EQ(f.saved, 2);
    EXPECT_EQ(f.finished, 3);

    LocalHistory::clearLocal(*api);
    f = ReadingStats::figures(now, *api);
    EXPECT_EQ(f.saved, 0);
    EXPECT_EQ(f.finished, 0);
    EXPECT_EQ(f.today, 300);
}
