// Stored preferences: kinds and defaults, per-comic fallbacks, goals, reading
// time and streaks across days, recent searches; through a real settings file.
#include "service/Prefs.h"
#include "../support/PrefsHeard.h"
#include "../support/QtPrinters.h"
#include "StoredSettings.h"

#include <QSettings>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;

namespace {

// Runs `Prefs` against the application's own QSettings store, emptied before and after each test
// so that no key leaks into the next. `store` and `setDays` plant raw values behind the back of
// `Prefs`, `stored` shows what it wrote, and `reloadSettingsFromDisk` makes the next read come
// from the file, where values may return as another type. Times built by `local` are passed in as
// the present, so those results do not hang on the clock.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    static void store(const QString& key, const QVariant& value) { QSettings().setValue(key, value); }
    static QVariant stored(const QString& key) { return QSettings().value(key); }

    // The time is taken in the zone in force, so a test that changes the zone must do so before
    // calling this.
    static QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
    }
    static void setDays(const QVariantMap& days) { store(u"read_days"_s, days); }
};

} // namespace

// One stored value is read as all three kinds. Text counts by its leading number: "12.9" gives the
// integer 12, and "1e999" gives 1 because the digits stop at the "e". Values beyond the integer
// range stop at its maximum, while a double that would not be finite gives way to the fallback.
TEST_F(PrefsTest, ValuesOfEveryStoredKind) {
    struct Case {
        QVariant stored;
        bool b;
        qint64 i;
        double d;
    };
    const Case cases[] = {
        {true, true, 1, 1},
        {false, false, 0, 0},
        {u"true"_s, true, 1, 1}, // how an INI file gives a Bool back
        {u"false"_s, false, 0, 0},
        {u"YES"_s, true, 1, 1},
        {u"no"_s, false, 0, 0},
        {u"0"_s, false, 0, 0},
        {u"  12"_s, true, 12, 12},
        {u"12.9"_s, true, 12, 12.9},
        {u"-3"_s, true, -3, -3}, // a digit after the sign
        {u"007"_s, true, 7, 7},
        {u"abc"_s, false, 0, 0},
        {u""_s, false, 0, 0},
        {3.7, true, 3, 3.7},
        {1e300, true, std::numeric_limits<qint64>::max(), 1e300},
        {QVariant(qint64(42)), true, 42, 42},
        {QStringList{u"a"_s, u"b"_s}, false, 0, 0},
        {QVariantMap{{u"a"_s, 1}}, false, 0, 0},
        // A number no double holds reads as absent (the fallback), never infinite.
        {u"1e999"_s, true, 1, -99},
        {u"-1e999"_s, true, -1, -99},
        {u"inf"_s, false, 0, -99},
        {u"nan"_s, false, 0, -99},
        {std::numeric_limits<double>::infinity(), true, std::numeric_limits<qint64>::max(), -99},
    };
    for (const Case& c : cases) {
        store(u"k"_s, c.stored);
        // The fallback is the opposite of the expected answer, so returning it by mistake fails.
        // Text such as "abc" and lists therefore read as false, not as absent.
        EXPECT_EQ(Prefs::boolValue(u"k"_s, !c.b), c.b) << c.stored.toString().toStdString();
        // -99 is not an expected integer in any case: a value that is present but unusable reads
        // as 0, not as the fallback.
        EXPECT_EQ(Prefs::intValue(u"k"_s, -99), c.i) << c.stored.toString().toStdString();
        EXPECT_DOUBLE_EQ(Prefs::doubleValue(u"k"_s, -99), c.d) << c.stored.toString().toStdString();
    }
    // With the key gone, each reader gives back exactly the fallback it was handed.
    QSettings().remove(u"k"_s);
    EXPECT_TRUE(Prefs::boolValue(u"k"_s, true));
    EXPECT_EQ(Prefs::intValue(u"k"_s, 5), 5);
    EXPECT_DOUBLE_EQ(Prefs::doubleValue(u"k"_s, 2.5), 2.5);

    store(u"n"_s, 17);
    store(u"f"_s, 0.75);
    store(u"on"_s, true);
    // From here the values come back out of the file, so the readers must cope with the form the
    // file gives them.
    reloadSettingsFromDisk();
    EXPECT_EQ(Prefs::intValue(u"n"_s, 0), 17);
    EXPECT_DOUBLE_EQ(Prefs::doubleValue(u"f"_s, 0), 0.75);
    EXPECT_TRUE(Prefs::boolValue(u"on"_s, false));
}

TEST_F(PrefsTest, PerComicSettingsFallBackToTheGlobalOnes) {
    // With neither a comic's own value nor a global one, both settings are off.
    EXPECT_FALSE(Prefs::comicPaged(12));
    EXPECT_FALSE(Prefs::comicRightToLeft(12));
    store(u"paged"_s, true);
    store(u"reader_rtl"_s, true);
    EXPECT_TRUE(Prefs::comicPaged(12));
    EXPECT_TRUE(Prefs::comicRightToLeft(12));

    Prefs::setComicPaged(false, 12);
    Prefs::setComicRightToLeft(false, 12);
    // A comic's own value is stored under the global name, an underscore and its id. A stored
    // false must win over a global true, so being present is what counts, not being true.
    EXPECT_EQ(stored(u"paged_12"_s), QVariant(false));
    reloadSettingsFromDisk();
    EXPECT_FALSE(Prefs::comicPaged(12));
    EXPECT_FALSE(Prefs::comicRightToLeft(12));
    // Comic 13 has no value of its own yet and still follows the global one.
    EXPECT_TRUE(Prefs::comicPaged(13));

    // The reverse case: the global setting is off and the comic's own is on.
    store(u"paged"_s, false);
    Prefs::setBool(true, 13, u"paged_"_s);
    reloadSettingsFromDisk();
    EXPECT_TRUE(Prefs::comicPaged(13));
    // Nothing was set for id -1, so the global `reader_rtl` from above answers.
    EXPECT_TRUE(Prefs::comicBool(-1, u"rtl_"_s, u"reader_rtl"_s));
}

// Each write tells PrefsWatch, so a window showing the key follows it.
TEST_F(PrefsTest, EveryWriteIsAnnounced) {
    const QDateTime noon = local(2024, 3, 31);
    // Each entry pairs the key that must be announced with the call that writes it.
    const std::pair<QString, std::function<void()>> writes[] = {
        {u"paged_7"_s, [] { Prefs::setComicPaged(true, 7); }},
        {u"rtl_7"_s, [] { Prefs::setComicRightToLeft(true, 7); }},
        {u"read_days"_s, [&noon] { Prefs::addReadingTime(30, noon); }},
        {u"recent_searches"_s, [] { Prefs::addRecentSearch(u"moon"_s); }},
        {u"goals"_s,
         [] {
             Prefs::saveGoals({{u"5"_s, {u"2024-04-01"_s, u"Saga"_s}}});
         }},
    };
    for (const auto& [key, write] : writes) {
        // A new listener for each write, made before it, hears that write alone. Comparing the
        // whole list also catches a second announcement or a wrong key.
        PrefsHeard prefs;
        write();
        EXPECT_EQ(prefs.keys, QStringList{key});
    }
}

TEST_F(PrefsTest, GoalsRoundTrip) {
    EXPECT_TRUE(Prefs::goals().isEmpty());
    // The ampersand, quotes and Japanese title would come back changed if escaping or encoding
    // went wrong on the way.
    const QMap<QString, Prefs::Goal> goals{{u"42"_s, {u"2025-03-01"_s, u"Sea & \"Story\""_s}},
                                           {u"7"_s, {u"2024-12-24"_s, u"漫画"_s}}};
    Prefs::saveGoals(goals);
    // Goals are kept as one block of bytes holding JSON, not as nested settings.
    EXPECT_EQ(stored(u"goals"_s).typeId(), QMetaType::QByteArray);
    reloadSettingsFromDisk();
    EXPECT_EQ(Prefs::goals(), goals);

    // Saving replaces the whole set, so an empty map removes the earlier goals and does not merge
    // with them.
    Prefs::saveGoals({});
    EXPECT_TRUE(Prefs::goals().isEmpty());
}

// Reading is all or nothing: where "1" is sound but "2" is null, neither goal survives. An entry
// needs its title, and the title must be text.
TEST_F(PrefsTest, MalformedGoalsReadAsNone) {
    const QByteArray bad[] = {
        "not json",
        R"([{"date": "2025-01-01", "title": "x"}])",
        R"({"1": {"date": "2025-01-01"}})",
        R"({"1": {"date": "2025-01-01", "title": 5}})",
        R"({"1": "x"})",
        R"({"1": {"date": "2025-01-01", "title": "ok"}, "2": null})",
        "",
        "{",
    };
    for (const QByteArray& json : bad) {
        store(u"goals"_s, json);
        EXPECT_TRUE(Prefs::goals().isEmpty()) << json.constData();
    }
    // A value of a wholly different type must also read as no goals.
    store(u"goals"_s, QVariantMap{{u"1"_s, 2}});
    EXPECT_TRUE(Prefs::goals().isEmpty());

    // Extra keys are fine; a later save replaces what could not be read.
    store(u"goals"_s, QByteArray(R"({"1": {"date": "2025-01-01", "title": "ok", "extra": 3}})"));
    // An unknown field does not spoil an entry whose required ones are sound.
    EXPECT_EQ(Prefs::goals().value(u"1"_s).title, u"ok"_s);
}

TEST_F(PrefsTest, DayNumbersAndKeys) {
    // Half an hour before midnight: the next date must still count as 1, since days are counted by
    // the calendar and not by elapsed hours.
    const QDateTime now = local(2024, 3, 15, 23, 30);
    struct Case {
        QString day;
        qint64 expected;
    };
    // Today is 0. Text that is not exactly a valid date gives -1, the same number as yesterday, so
    // callers cannot tell the two apart by the result.
    const Case cases[] = {
        {u"2024-03-15"_s, 0},  {u"2024-03-16"_s, 1}, {u"2024-03-14"_s, -1}, {u"2025-03-15"_s, 365},
        {u"2024-02-30"_s, -1}, {u""_s, -1},          {u"tomorrow"_s, -1},   {u"2024-03-15 10:00"_s, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prefs::dayNumber(c.day, now), c.expected) << c.day.toStdString();
    EXPECT_EQ(Prefs::dayNumber(Prefs::dayKey(QDateTime::currentDateTime())), 0);
    EXPECT_EQ(Prefs::dayKey(local(2024, 1, 5, 0, 5)), u"2024-01-05"_s);

    // The user's zone decides the day, not UTC.
    ScopedTimeZone zone("Pacific/Auckland");
    // Auckland is 13 hours ahead of UTC in January, so 20:00 on the 5th is already 09:00 on the
    // 6th there.
    EXPECT_EQ(Prefs::dayKey(QDateTime(QDate(2024, 1, 5), QTime(20, 0), QTimeZone::utc())), u"2024-01-06"_s);
}

TEST_F(PrefsTest, ReadingTimeIsKeptForSixtyDays) {
    // Seen from 2024-03-31, 01-31 is exactly 60 days back (29 days of February and 31 of March)
    // and stays. 01-30 is 61 days back and goes.
    setDays({{u"2024-01-29"_s, 100}, {u"2024-01-30"_s, 100}, {u"2024-01-31"_s, 100}, {u"2024-03-30"_s, 5}});
    const QDateTime noon = local(2024, 3, 31);
    Prefs::addReadingTime(30, noon);
    // Time added to the same day accumulates: 30 + 15 = 45 seconds.
    Prefs::addReadingTime(15, noon);
    const QVariantMap days = stored(u"read_days"_s).toMap();
    // The old days are removed from the store itself by the addition, not just skipped when
    // reading.
    EXPECT_EQ(days.keys(), (QStringList{u"2024-01-31"_s, u"2024-03-30"_s, u"2024-03-31"_s}));
    EXPECT_EQ(Prefs::readSeconds(noon), 45);
    reloadSettingsFromDisk();
    EXPECT_EQ(Prefs::readSeconds(noon), 45);
    EXPECT_EQ(Prefs::readSeconds(local(2024, 3, 30)), 5);
    EXPECT_EQ(Prefs::readSeconds(local(2024, 3, 29)), 0);

    // A stored value of another kind starts over without a crash.
    store(u"read_days"_s, u"not a map"_s);
    Prefs::addReadingTime(10, noon);
    EXPECT_EQ(Prefs::readSeconds(noon), 10);

    // Sums never wrap around.
    setDays({{u"2024-03-31"_s, std::numeric_limits<qint64>::max() - 1}});
    Prefs::addReadingTime(10, noon);
    EXPECT_EQ(Prefs::readSeconds(noon), std::numeric_limits<qint64>::max());
}

// One entry that is not a whole number of seconds spoils the whole record,
// for every reader of it: the day's time, the streak, the next addition.
TEST_F(PrefsTest, ANonIntegerReadingDayEmptiesTheRecord) {
    const QDateTime noon = local(2024, 3, 31);
    // Text, fractions, a bool, a list and empty text: none is a whole number, though some could be
    // converted to one.
    const QVariant spoilers[] = {u"x"_s, 12.5, u"12.5"_s, true, QVariantList{1}, u""_s};
    for (const QVariant& spoiler : spoilers) {
        SCOPED_TRACE(spoiler.toString().toStdString() + " " + spoiler.typeName());
        // The spoiler sits on a day of its own beside two sound ones. If it were just skipped,
        // today would still read 600 and the streak would be 2.
        setDays({{u"2024-03-30"_s, 600}, {u"2024-03-31"_s, 600}, {u"2024-03-29"_s, spoiler}});
        EXPECT_EQ(Prefs::readSeconds(noon), 0);
        EXPECT_EQ(Prefs::streakDays(noon), 0);
        EXPECT_TRUE(Prefs::readingDays().isEmpty());
        Prefs::addReadingTime(30, noon);
        // The addition starts from an empty record, so the two sound days are gone from the store
        // as well.
        EXPECT_EQ(Prefs::readingDays(), (QMap<QString, qint64>{{u"2024-03-31"_s, 30}}));
    }
    // Whole numbers as the file gives them back, as text, are integers.
    setDays({{u"2024-03-30"_s, u"600"_s}, {u"2024-03-31"_s, 600.0}});
    // 600.0 passes although it is a double, because it has no fraction.
    EXPECT_EQ(Prefs::readSeconds(noon), 600);
    EXPECT_EQ(Prefs::streakDays(noon), 2);
}

TEST_F(PrefsTest, StreakAndReadingTimeLine) {
    const QDateTime now = local(2024, 5, 10, 18);
    struct Case {
        QVariantMap days;
        int streak;
        QString line;
    };
    // A day counts towards the streak from 60 seconds on. In the first case today has 30, which
    // neither counts nor breaks the run; 120 and 60 make 2, and 59 ends it. In the fifth, nothing
    // is stored for yesterday, so the 600 seconds before it are out of reach. Minutes round down,
    // 125 seconds being 2 min, and the streak is named only from 2 days up.
    const Case cases[] = {
        {{{u"2024-05-10"_s, 30}, {u"2024-05-09"_s, 120}, {u"2024-05-08"_s, 60}, {u"2024-05-07"_s, 59}},
         2,
         u"Reading time today: under a minute · 2-day streak"_s},
        {{{u"2024-05-10"_s, 125}}, 1, u"Reading time today: 2 min"_s},
        {{}, 0, u"Reading time today: under a minute"_s},
        {{{u"2024-05-10"_s, 60}, {u"2024-05-09"_s, 60}, {u"2024-05-08"_s, 3600}},
         3,
         u"Reading time today: 1 min · 3-day streak"_s},
        {{{u"2024-05-10"_s, 59}, {u"2024-05-08"_s, 600}}, 0, u"Reading time today: under a minute"_s},
        {{{u"2024-05-10"_s, 720}, {u"2024-05-09"_s, 0}, {u"2024-05-08"_s, 600}},
         1,
         u"Reading time today: 12 min"_s},
    };
    for (const Case& c : cases) {
        setDays(c.days);
        EXPECT_EQ(Prefs::streakDays(now), c.streak) << c.line.toStdString();
        EXPECT_EQ(Prefs::readingTimeText(now), c.line);
    }
}

TEST_F(PrefsTest, StreakStepsByCalendarDayAcrossClockChanges) {
    // Must be set before `local` is called below, so that the times are built by Berlin's clock.
    ScopedTimeZone zone("Europe/Berlin");
    // 2024-03-31 has 23 hours: stepping back 24 h from just after midnight
    // would land on 03-30 and miss it.
    setDays({{u"2024-04-01"_s, 300}, {u"2024-03-31"_s, 300}});
    EXPECT_EQ(Prefs::streakDays(local(2024, 4, 1, 0, 30)), 2);
    // 2024-10-27 has 25 hours: stepping back 24 h from late evening would
    // count it twice.
    setDays({{u"2024-10-27"_s, 300}, {u"2024-09-01"_s, 300}});
    // Going back 24 hours would give 00:30 on the same 27th and a streak of 2. The day in
    // September is too far away to join the run.
    EXPECT_EQ(Prefs::streakDays(local(2024, 10, 27, 23, 30)), 1);
    setDays({{u"2024-10-27"_s, 300}, {u"2024-10-26"_s, 300}, {u"2024-10-25"_s, 300}});
    // The run passes through the long day and on to the two before it, each counted once.
    EXPECT_EQ(Prefs::streakDays(local(2024, 10, 27, 23, 30)), 3);
}

TEST_F(PrefsTest, RecentSearches) {
    // After trimming, a search needs at least two characters. These three leave one, none and one.
    Prefs::addRecentSearch(u" x "_s);
    Prefs::addRecentSearch(u"\t"_s);
    Prefs::addRecentSearch(u"👍"_s); // one character, two UTF-16 units
    EXPECT_TRUE(Prefs::recentSearches().isEmpty());
    // An ignored search does not even create the key.
    EXPECT_FALSE(QSettings().contains(u"recent_searches"_s));

    store(u"recent_searches"_s, QStringList{u"sea story"_s, u"x"_s});
    Prefs::addRecentSearch(u"  Sea Story\t"_s);
    // The same words in another case replace the old entry and move to the front in their new
    // spelling. The stored "x" stays: the length rule applies to new searches, not to those
    // already kept.
    EXPECT_EQ(Prefs::recentSearches(), (QStringList{u"Sea Story"_s, u"x"_s}));

    QSettings().remove(u"recent_searches"_s);
    Prefs::addRecentSearch(u"only"_s);
    reloadSettingsFromDisk(); // a one-element list comes back as a single text
    EXPECT_EQ(Prefs::recentSearches(), (QStringList{u"only"_s}));

    // Nine more searches push out "only" and then "search 1", since the list holds 8 with the
    // newest first.
    for (int i = 1; i <= 9; ++i)
        Prefs::addRecentSearch(u"search "_s + QString::number(i));
    const QStringList list = Prefs::recentSearches();
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list.first(), u"search 9"_s);
    EXPECT_EQ(list.last(), u"search 2"_s);
    reloadSettingsFromDisk();
    EXPECT_EQ(Prefs::recentSearches(), list);

    Prefs::addRecentSearch(u"SEARCH 5"_s);
    EXPECT_EQ(Prefs::recentSearches().first(), u"SEARCH 5"_s);
    // The entry was replaced, not added, so nothing fell off the end.
    EXPECT_EQ(Prefs::recentSearches().size(), 8);
    // `count` minds the case, so it would find the old spelling if that had been left behind.
    EXPECT_EQ(Prefs::recentSearches().count(u"search 5"_s), 0);

    Prefs::addRecentSearch(u"ab\n"_s); // line breaks are not trimmed
    EXPECT_EQ(Prefs::recentSearches().first(), u"ab\n"_s);

    // A number where a list belongs must not stop the next search from being kept.
    store(u"recent_searches"_s, 5);
    Prefs::addRecentSearch(u"fresh"_s);
    EXPECT_EQ(Prefs::recentSearches().first(), u"fresh"_s);

    // A store holding more than the list ever keeps reads back the newest 8.
    QStringList many;
    for (int i = 1; i <= 500; ++i)
        many.append(u"query "_s + QString::number(i));
    store(u"recent_searches"_s, many);
    EXPECT_EQ(Prefs::recentSearches(), many.mid(0, 8));
}
