/*
 * Converts loosely typed JSON values to the type a caller asks for, giving a fallback or an empty
 * result where the value does not fit. The scalar readers look up a key and mostly hand the value
 * to the jsonValue functions, while the list readers build on jsonArray and drop unfit elements
 * one by one. Text goes through a strict integer parser or a floating-point one, and doubles pass
 * a range check before they become qint64.
 */
#include "service/JsonReaders.h"

#include <QByteArray>
#include <QJsonValue>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale is POSIX, declared here

namespace ludora {

namespace {

// 2^63 as a double; every double in [-2^63, 2^63) converts to qint64 safely.
constexpr double kTwo63 = 9223372036854775808.0;

// Rounds toward zero, so 3.9 gives 3 and -3.9 gives -3. The range check has to come before the
// cast, which is undefined for NaN or a value outside qint64; 2^63 itself is already one too
// large.
std::optional<qint64> truncatedInteger(double value) {
    if (!std::isfinite(value) || value < -kTwo63 || value >= kTwo63)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}

QString numberText(const QJsonValue& value) {
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    const double d = value.toDouble();
    // Whole numbers are written through qint64 so that large ones come out as plain digits, where
    // the 'g' format may choose an exponent.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -kTwo63 && d < kTwo63)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

bool isNumber(const QJsonValue& value) {
    return value.isDouble() || value.isBool();
}

// Built on the first call and kept for the life of the process. With it a point is the decimal
// separator whatever locale the process has set.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

bool hasListLongerThan(const QJsonObject& object, qsizetype limit) {
    // Walked with a stack of its own: nesting depth is the sender's choice.
    QList<QJsonValue> pending{object};
    while (!pending.isEmpty()) {
        const QJsonValue value = pending.takeLast();
        if (value.isArray()) {
            const QJsonArray array = value.toArray();
            // A list of exactly `limit` entries passes. Only arrays and objects are pushed below,
            // so plain values cost no stack space.
            if (array.size() > limit)
                return true;
            for (const auto& item : array) {
                if (item.isArray() || item.isObject())
                    pending.append(item);
            }
        } else if (value.isObject()) {
            const QJsonObject inner = value.toObject();
            for (const auto& item : inner) {
                if (item.isArray() || item.isObject())
                    pending.append(item);
            }
        }
    }
    return false;
}

QString tooLongListMessage() {
    static_assert(kMaxListEntries == 10'000, "the text names the limit");
    return QStringLiteral("The service sent a list of more than 10,000 entries, more than Ludora reads.");
}

std::optional<qint64> parseStrictInteger(QStringView text) {
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        i = 1;
    // Empty text and a lone sign both end here.
    if (i >= text.size())
        return std::nullopt;
    // Checked by hand because toLongLong by itself would accept blanks around the number, such as
    // " 7".
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < u'0' || text[j] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong takes a leading "+" and checks the 64-bit range.
    const qint64 v = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> parseNumberText(QStringView text) {
    // strtod skips leading blanks, so they are refused beforehand.
    if (text.isEmpty() || text[0].isSpace())
        return std::nullopt;
    for (QChar c : text) {
        if (c.unicode() > 127 || c.unicode() == 0)
            return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(bytes.constData(), &end, cLocale());
    // Stopping early means trailing text, as in "12abc". What strtod does accept includes "inf"
    // and "nan", so the result need not be finite.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return v;
}

QString jsonValueString(const QJsonValue& value, const QString& fallback) {
    if (value.isString())
        return value.toString();
    if (isNumber(value))
        return numberText(value);
    return fallback;
}

qint64 jsonValueInt(const QJsonValue& value, qint64 fallback) {
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble())
        return truncatedInteger(value.toDouble()).value_or(fallback);
    if (value.isString()) {
        const QString text = value.toString();
        // The integer parser goes first to keep every digit: "9007199254740993" would lose its
        // last one as a double. "12.7" fails it and becomes 12 through the second parser;
        // "9223372036854775808" also gets there, is out of range and gives the fallback.
        if (auto v = parseStrictInteger(text))
            return *v;
        if (auto d = parseNumberText(text))
            return truncatedInteger(*d).value_or(fallback);
    }
    return fallback;
}

std::optional<double> jsonValueDouble(const QJsonValue& value) {
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return parseNumberText(value.toString());
    return std::nullopt;
}

QString jsonString(const QJsonObject& object, JsonKey key, const QString& fallback) {
    const auto it = key.find(object);
    return it == object.constEnd() ? fallback : jsonValueString(*it, fallback);
}

qint64 jsonInt(const QJsonObject& object, JsonKey key, qint64 fallback) {
    const auto it = key.find(object);
    return it == object.constEnd() ? fallback : jsonValueInt(*it, fallback);
}

// The fallback covers a missing key, null, arrays and objects. Text is always decided here: "1"
// and "true" in any case are true and everything else is false, so "no" gives false even with a
// fallback of true.
bool jsonBool(const QJsonObject& object, JsonKey key, bool fallback) {
    const auto it = key.find(object);
    if (it == object.constEnd())
        return fallback;
    const QJsonValue v = *it;
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0.0;
    if (v.isString()) {
        const QString text = v.toString();
        return text == u"1" || text.toLower() == u"true";
    }
    return fallback;
}

std::optional<double> jsonDouble(const QJsonObject& object, JsonKey key) {
    const auto it = key.find(object);
    return it == object.constEnd() ? std::nullopt : jsonValueDouble(*it);
}

// Unlike jsonArray, this lets the caller tell a missing key from an empty value.
std::optional<QJsonObject> jsonDict(const QJsonObject& object, JsonKey key) {
    const auto it = key.find(object);
    if (it == object.constEnd() || !it->isObject())
        return std::nullopt;
    return it->toObject();
}

QJsonArray jsonArray(const QJsonObject& object, JsonKey key) {
    const auto it = key.find(object);
    if (it == object.constEnd() || !it->isArray())
        return {};
    return it->toArray();
}

QList<QJsonObject> jsonDictArray(const QJsonObject& object, JsonKey key) {
    QList<QJsonObject> out;
    const QJsonArray list = jsonArray(object, key);
    out.reserve(list.size());
    // Skipped elements leave no gap, so positions in the result may differ from those in the
    // reply.
    for (const auto& v : list) {
        if (v.isObject())
            out.append(v.toObject());
    }
    return out;
}

QStringList jsonStringArray(const QJsonObject& object, JsonKey key) {
    QStringList out;
    const QJsonArray list = jsonArray(object, key);
    for (const auto& v : list) {
        // Numbers are dropped here, not turned into text as jsonString does.
        if (v.isString() && !v.toString().isEmpty())
            out.append(v.toString());
    }
    return out;
}

QList<qint64> jsonIntArray(const QJsonObject& object, JsonKey key) {
    QList<qint64> out;
    const QJsonArray list = jsonArray(object, key);
    for (const auto& v : list) {
        if (v.isBool()) {
            out.append(v.toBool() ? 1 : 0);
        } else if (v.isDouble()) {
            if (auto i = truncatedInteger(v.toDouble()))
                out.append(*i);
        } else if (v.isString()) {
            // Stricter than jsonValueInt: the text "12.7" is dropped, while the number 12.7 gives
            // 12. Order and repeats are kept.
            if (auto i = parseStrictInteger(v.toString()))
                out.append(*i);
        }
    }
    return out;
}

} // namespace ludora
