#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Readers that take one key of a reply object, tolerating numbers given as
// text and text given as numbers. None of them fails.
namespace ludora {

// A key written as a literal ("title") or a QString, looked up without copies.
class JsonKey {
public:
    JsonKey(const char* key) : m_latin1(key) {}                        // NOLINT(google-explicit-constructor)
    JsonKey(QLatin1StringView key) : m_latin1(key) {}                  // NOLINT(google-explicit-constructor)
    JsonKey(const QString& key) : m_string(&key), m_latin1(nullptr) {} // NOLINT(google-explicit-constructor)

    QJsonObject::const_iterator find(const QJsonObject& object) const {
        return m_string ? object.constFind(*m_string) : object.constFind(m_latin1);
    }

private:
    const QString* m_string = nullptr;
    QLatin1StringView m_latin1;
};

QString jsonString(const QJsonObject& object, JsonKey key, const QString& fallback = {});
qint64 jsonInt(const QJsonObject& object, JsonKey key, qint64 fallback = 0);
bool jsonBool(const QJsonObject& object, JsonKey key, bool fallback = false);
std::optional<double> jsonDouble(const QJsonObject& object, JsonKey key);
std::optional<QJsonObject> jsonDict(const QJsonObject& object, JsonKey key);
QJsonArray jsonArray(const QJsonObject& object, JsonKey key);
QList<QJsonObject> jsonDictArray(const QJsonObject& object, JsonKey key);
QStringList jsonStringArray(const QJsonObject& object, JsonKey key);
QList<qint64> jsonIntArray(const QJsonObject& object, JsonKey key);

// Also used where a value is already at hand (list elements, stored JSON).
QString jsonValueString(const QJsonValue& value, const QString& fallback = {});
qint64 jsonValueInt(const QJsonValue& value, qint64 fallback = 0);
std::optional<double> jsonValueDouble(const QJsonValue& value);

// The most entries one list of a reply or a stored record may hold (pages
// of an issue, comics of a list): far above any real one, low enough that
// reading it stays quick.
inline constexpr qsizetype kMaxListEntries = 10'000;
// True when an array anywhere inside `object` holds more than `limit` entries.
bool hasListLongerThan(const QJsonObject& object, qsizetype limit);
// What the user reads when a reply or a record is refused for that.
QString tooLongListMessage();

// "+7" or "-12": optional sign, ASCII digits, fits 64 bits.
std::optional<qint64> parseStrictInteger(QStringView text);
// C-locale floating-point text, whole text consumed, no leading blanks.
std::optional<double> parseNumberText(QStringView text);

} // namespace ludora
