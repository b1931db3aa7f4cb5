#pragma once

#include "service/Api.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Typed access to the stored settings and the small reading statistics. No
// state of its own: every call reads or writes the store at once, with its
// own QSettings, so any thread may call.
namespace ludora::Prefs {

// A comic to be read to its end by a day ("yyyy-MM-dd").
struct Goal {
    QString date;
    QString title;

    friend bool operator==(const Goal&, const Goal&) = default;
};

// Any stored value converts the way a desktop settings store would ("1",
// "true", "yes" are true); a missing key gives the fallback, and so does a
// number that is not finite ("1e999", "nan").
bool boolValue(const QString& key, bool fallback);
qint64 intValue(const QString& key, qint64 fallback);
double doubleValue(const QString& key, double fallback);
// The settings the controls bind: a value of the wrong kind (a word where a
// switch or a number belongs, a list) reads as the fallback, as the key's
// default, rather than as whatever a lenient conversion makes of it.
bool boolSetting(const QString& key, bool fallback);
// An integer setting whose values mean something only from `low` to `high`
// (a look, a fit, a speed): a value outside, or not a whole number, reads as
// the fallback, never as the nearest end, which would be a choice the user
// never made.
int intInRange(const QString& key, int fallback, int low, int high);
// The readings above for one stored value; none when it is of the wrong kind.
std::optional<bool> settingBool(const QVariant& stored);
std::optional<qint64> settingInt(const QVariant& stored);

// Writes one stored setting (an invalid value removes it) and tells PrefsWatch.
void setValue(const QString& key, const QVariant& value);

// The per-comic value under prefix + id, else the global setting (false when
// that is missing too).
bool comicBool(qint64 comicId, const QString& prefix, const QString& globalKey);
bool comicPaged(qint64 comicId);
bool comicRightToLeft(qint64 comicId);
void setBool(bool value, qint64 comicId, const QString& prefix);
void setComicPaged(bool value, qint64 comicId);
void setComicRightToLeft(bool value, qint64 comicId);

// Goals by comic id (decimal text). A stored value that does not decode reads
// as no goals.
QMap<QString, Goal> goals();
void saveGoals(const QMap<QString, Goal>& goals);
QMap<QString, Goal> decodeGoals(const QByteArray& json);
QByteArray encodeGoals(const QMap<QString, Goal>& goals);

// Days from today (in the user's time zone) to a "yyyy-MM-dd" day; -1 when
// the text is not a day. Negative means the day has passed.
qint64 dayNumber(const QString& day);
qint64 dayNumber(const QString& day, const QDateTime& now);
// The moment's day in the user's time zone, "yyyy-MM-dd".
QString dayKey(const QDateTime& moment);

// Reading time per day, kept for 60 days.
void addReadingTime(qint64 seconds, const QDateTime& moment);
qint64 readSeconds(const QDateTime& moment);
// The stored seconds by day key; none at all when any entry is not a whole
// number.
QMap<QString, qint64> readingDays();
// Days in a row with at least a minute of reading, up to the moment's day
// (or the day before, when today has less than a minute yet).
int streakDays(const QDateTime& moment);
// "Reading time today: 12 min · 3-day streak".
QString readingTimeText();
QString readingTimeText(const QDateTime& now);

// Newest first, at most 8 (also from a store that holds more), no two equal
// ignoring case.
void addRecentSearch(const QString& text);
QStringList recentSearches();

// "reading_<user id>" or "reading_guest": the start of every key of the
// local reading history.
QString userPrefix(const Api& api = Api::shared());

} // namespace ludora::Prefs
