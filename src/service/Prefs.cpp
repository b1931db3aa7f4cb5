/*
 * Reads and writes the user's settings through QSettings, and works out goals, reading time,
 * streaks and recent searches from them. Nothing is cached here: each read goes back to QSettings,
 * so it sees the latest write. Writes pass through setValue(), which stores the value and then
 * announces the key. Readers come in two kinds. The lenient ones, such as intValue(), make some
 * value of whatever is stored and use the fallback only for a missing key, while the strict ones,
 * such as settingInt(), give none for a value they do not recognise, so the fallback applies there
 * too.
 */
#include "service/Prefs.h"

#include "service/JsonReaders.h"
#include "service/PrefsWatch.h"
#include "service/TextFunctions.h"

#include <QJsonDocument>
#include <QSettings>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale and strtod_l are POSIX

using namespace Qt::StringLiterals;

namespace ludora::Prefs {

namespace {

const QString kGoals = u"goals"_s;
const QString kReadDays = u"read_days"_s;
const QString kRecentSearches = u"recent_searches"_s;
constexpr int kRecentSearchLimit = 8;
constexpr int kReadDaysKept = 60;
constexpr qint64 kStreakSeconds = 60;

// 2^63 as a double; every double in [-2^63, 2^63) converts to qint64 safely.
constexpr double kTwo63 = 9223372036854775808.0;

// Adds without wrapping. A sum can only overflow when both operands have the same sign, so the
// sign of b tells which end was passed.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

qint64 truncated(double v) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= kTwo63)
        return std::numeric_limits<qint64>::max();
    if (v < -kTwo63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(v);
}

// The leading number of a text, as desktop settings stores read "12px" or
// " 3.5": blanks skipped, C locale, 0 when there is none.
double leadingDouble(const QString& text) {
    // Plain strtod follows the process locale and could expect a decimal comma, reading "3.5" as
    // 3. The locale object is created once and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    char* end = nullptr;
    const double v = strtod_l(bytes.constData(), &end, c);
    // An end pointer that has not moved means no number was found.
    return end == bytes.constData() ? 0 : v;
}

// Reads blanks, one sign and then digits up to the first other character: "12px" gives 12, "-7.9"
// gives -7 and "abc" gives 0. Numbers out of range stop at the nearest qint64 limit.
qint64 leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // Checked before multiplying, as signed overflow is undefined. With 922337203685477580
        // read so far, a further 7 just fits and an 8 saturates.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool textBool(const QString& text) {
    // "Y", "y", "T", "t" or a digit 1-9 after blanks, a sign and zeros.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    // Nothing but blanks, a sign and zeros counts as false. "007" goes on to the 7 and is true;
    // "0.5" stops at the point and is false.
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// Stored values come back from the INI file as text; numbers and Bools set
// in this run are still typed.
bool variantBool(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() != 0;
    case QMetaType::QString:
        return textBool(v.toString());
    default:
        return false;
    }
}

qint64 variantInt(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::ULongLong:
        // Goes through truncated() so that a value above the qint64 maximum saturates instead of
        // turning negative.
        return truncated(double(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return truncated(v.toDouble());
    case QMetaType::QString: {
        const QString text = v.toString();
        // "false" and "no" need no case of their own, since leadingInteger() finds no digits in
        // them and gives 0.
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"yes", Qt::CaseInsensitive) == 0)
            return 1;
        return leadingInteger(text);
    }
    default:
        return 0;
    }
}

double variantDouble(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString: {
        const QString text = v.toString();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"yes", Qt::CaseInsensitive) == 0)
            return 1;
        return leadingDouble(text);
    }
    default:
        return 0;
    }
}

QString dayKeyOf(const QDate& day) {
    return day.toString(u"yyyy-MM-dd"_s);
}

// The one reader of the record, for the reader's additions and the
// Profile's figures alike: one entry that is not a whole number makes the
// whole record count as empty.
QMap<QString, qint64> readDays(const QSettings& settings) {
    QMap<QString, qint64> out;
    const QVariantMap stored = settings.value(kReadDays).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const std::optional<qint64> seconds = settingInt(it.value());
        if (!seconds)
            return {};
        out.insert(it.key(), *seconds);
    }
    return out;
}

} // namespace

// The fallback covers only a missing key. A stored text that makes no sense, such as "maybe",
// reads as false here, whereas boolSetting() would return the fallback.
bool boolValue(const QString& key, bool fallback) {
    const QVariant v = QSettings().value(key);
    return v.isValid() ? variantBool(v) : fallback;
}

qint64 intValue(const QString& key, qint64 fallback) {
    const QVariant v = QSettings().value(key);
    return v.isValid() ? variantInt(v) : fallback;
}

double doubleValue(const QString& key, double fallback) {
    const QVariant v = QSettings().value(key);
    if (!v.isValid())
        return fallback;
    // "1e999" or "nan" in the file would reach sizes and zooms as infinity.
    const double d = variantDouble(v);
    return std::isfinite(d) ? d : fallback;
}

// Accepts only the listed words and whole-number types. Other text, such as "on" or "2", gives
// none, so the caller can tell an unreadable value from false.
std::optional<bool> settingBool(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::Bool:
        return stored.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return stored.toLongLong() != 0;
    case QMetaType::QString: {
        // What the settings file holds for a Bool written by us or by hand.
        const QString text = stored.toString().trimmed();
        for (const auto yes : {u"true", u"1", u"yes"})
            if (text.compare(yes, Qt::CaseInsensitive) == 0)
                return true;
        for (const auto no : {u"false", u"0", u"no"})
            if (text.compare(no, Qt::CaseInsensitive) == 0)
                return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Takes the entire text or nothing: " 12 " gives 12 and "12px" gives none, unlike variantInt(). A
// Bool is not accepted as a number either.
std::optional<qint64> settingInt(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return stored.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = stored.toDouble();
        // 3.0 passes and 3.5 does not. The range test has to precede the cast, which is undefined
        // for a double outside qint64.
        if (!std::isfinite(d) || d != std::trunc(d) || d >= kTwo63 || d < -kTwo63)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 v = stored.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool boolSetting(const QString& key, bool fallback) {
    return settingBool(QSettings().value(key)).value_or(fallback);
}

int intInRange(const QString& key, int fallback, int low, int high) {
    const std::optional<qint64> v = settingInt(QSettings().value(key));
    // Compared as 64 bits before narrowing, since 4294967297 cut down to an int would pass as 1. A
    // value out of range gives the fallback, not the nearest bound.
    return !v || *v < low || *v > high ? fallback : int(*v);
}

// An invalid QVariant removes the key, so later reads take their fallback. The signal comes last,
// so a listener that reads the key back finds the new state; it is sent even when the value did
// not change.
void setValue(const QString& key, const QVariant& value) {
    if (!value.isValid())
        QSettings().remove(key);
    else
        QSettings().setValue(key, value);
    Q_EMIT PrefsWatch::shared().changed(key);
}

// Looks for the comic's own key first, such as "paged_42" for comic 42, then the global one, then
// gives false. A stored false for the comic counts as a choice and overrides a global true.
bool comicBool(qint64 comicId, const QString& prefix, const QString& globalKey) {
    const QVariant v = QSettings().value(prefix + QString::number(comicId));
    if (v.isValid())
        return variantBool(v);
    return boolValue(globalKey, false);
}

bool comicPaged(qint64 comicId) {
    return comicBool(comicId, u"paged_"_s, u"paged"_s);
}

bool comicRightToLeft(qint64 comicId) {
    return comicBool(comicId, u"rtl_"_s, u"reader_rtl"_s);
}

// The key has to be built exactly as comicBool() builds it, or the choice would not be found
// again.
void setBool(bool value, qint64 comicId, const QString& prefix) {
    setValue(prefix + QString::number(comicId), value);
}

void setComicPaged(bool value, qint64 comicId) {
    setBool(value, comicId, u"paged_"_s);
}

void setComicRightToLeft(bool value, qint64 comicId) {
    setBool(value, comicId, u"rtl_"_s);
}

// All or nothing: invalid JSON, or one entry without a text date and title, gives an empty map.
QMap<QString, Goal> decodeGoals(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    QMap<QString, Goal> out;
    const QJsonObject object = doc.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QJsonObject goal = it.value().toObject();
        const QJsonValue date = goal.value("date"_L1);
        const QJsonValue title = goal.value("title"_L1);
        if (!it.value().isObject() || !date.isString() || !title.isString())
            return {};
        out.insert(it.key(), Goal{date.toString(), title.toString()});
    }
    return out;
}

QByteArray encodeGoals(const QMap<QString, Goal>& goals) {
    QJsonObject object;
    for (auto it = goals.cbegin(); it != goals.cend(); ++it)
        object.insert(it.key(), QJsonObject{{u"date"_s, it->date}, {u"title"_s, it->title}});
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QMap<QString, Goal> goals() {
    return decodeGoals(QSettings().value(kGoals).toByteArray());
}

void saveGoals(const QMap<QString, Goal>& goals) {
    setValue(kGoals, encodeGoals(goals));
}

qint64 dayNumber(const QString& day) {
    return dayNumber(day, QDateTime::currentDateTime());
}

// Counts calendar days in local time, not spans of 24 hours: 0 for today, 1 for tomorrow even if
// it starts in a minute, -1 for yesterday. Text that is not a date gives -1 too.
qint64 dayNumber(const QString& day, const QDateTime& now) {
    const QDate date = QDate::fromString(day, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return -1;
    return now.toLocalTime().date().daysTo(date);
}

QString dayKey(const QDateTime& moment) {
    return dayKeyOf(moment.toLocalTime().date());
}

// Adds to the local day of `moment` and writes the whole record back, dropping old days on the
// way.
void addReadingTime(qint64 seconds, const QDateTime& moment) {
    QMap<QString, qint64> days = readDays(QSettings());
    const QDate today = moment.toLocalTime().date();
    const QString key = dayKeyOf(today);
    days.insert(key, saturatingAdd(days.value(key, 0), seconds));
    // Day keys sort in date order as plain text; the cut-off day stays.
    const QString cutoff = dayKeyOf(today.addDays(-kReadDaysKept));
    QVariantMap stored;
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        // Leaves today and the 60 days before it, so up to 61 keys; keys later than today pass as
        // well.
        if (it.key() >= cutoff)
            stored.insert(it.key(), it.value());
    }
    setValue(kReadDays, stored);
}

qint64 readSeconds(const QDateTime& moment) {
    return readDays(QSettings()).value(dayKey(moment), 0);
}

QMap<QString, qint64> readingDays() {
    return readDays(QSettings());
}

int streakDays(const QDateTime& moment) {
    const QMap<QString, qint64> days = readDays(QSettings());
    // Calendar days, not 24-hour steps, so a 23- or 25-hour day neither skips
    // nor repeats a day.
    QDate day = moment.toLocalTime().date();
    // A day still in progress does not break the streak: with 30 seconds today, 90 yesterday and
    // 60 the day before, counting starts at yesterday and gives 2.
    if (days.value(dayKeyOf(day), 0) < kStreakSeconds)
        day = day.addDays(-1);
    int streak = 0;
    // Each counted day needs an entry of its own, so the number of entries bounds the loop.
    while (day.isValid() && streak < days.size() && days.value(dayKeyOf(day), 0) >= kStreakSeconds) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

QString readingTimeText() {
    return readingTimeText(QDateTime::currentDateTime());
}

QString readingTimeText(const QDateTime& now) {
    const qint64 seconds = readSeconds(now);
    // 59 seconds reads as under a minute and 125 as 2 min, the rest being cut off. The streak
    // below uses the same `now`, so both figures refer to the same day even around midnight.
    QString text = seconds > 59 ? u"Reading time today: "_s + QString::number(seconds / 60) + u" min"_s
                                : u"Reading time today: under a minute"_s;
    const int streak = streakDays(now);
    if (streak >= 2)
        text += u" · "_s + QString::number(streak) + u"-day streak"_s;
    return text;
}

void addRecentSearch(const QString& text) {
    const QString search = trimmedEntry(text);
    // Returns before any write, so the stored list stays as it is and no change is announced.
    if (characterCount(search, 2) < 2)
        return;
    QStringList list = QSettings().value(kRecentSearches).toStringList();
    const QString lowered = search.toLower();
    // Removing the old entry, whatever its case, before prepending moves a repeated search to the
    // front in its new spelling: searching "MOON" with "sun", "moon" stored leaves "MOON", "sun".
    list.removeIf([&](const QString& entry) { return entry.toLower() == lowered; });
    list.prepend(search);
    if (list.size() > kRecentSearchLimit)
        list.resize(kRecentSearchLimit);
    setValue(kRecentSearches, list);
}

QStringList recentSearches() {
    QStringList list = QSettings().value(kRecentSearches).toStringList();
    // Cut here as well, because a settings file changed by hand may hold a longer list.
    if (list.size() > kRecentSearchLimit)
        list.resize(kRecentSearchLimit);
    return list;
}

// Keeps the keys of different accounts apart: id 7 gives "reading_7", and without a user the
// prefix is "reading_guest".
QString userPrefix(const Api& api) {
    const auto& user = api.user();
    if (!user)
        return u"reading_guest"_s;
    return u"reading_"_s + QString::number(jsonInt(*user, "id", 0));
}

} // namespace ludora::Prefs
