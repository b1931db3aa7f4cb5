/*
 * Checks readers that take one key out of a JSON object as an integer, text, bool, double, list or
 * object. A test wraps a single value under the key "k" with one(), or builds a whole object from
 * JSON text with parse(). A value that cannot be read as the kind asked for gives the caller's
 * fallback, nullopt or an empty list, while the list readers drop single elements that do not fit
 * and keep the others.
 */
#include "service/JsonReaders.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

QJsonObject one(const QJsonValue& v) {
    return QJsonObject{{u"k"_s, v}};
}

QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(JsonReaders, IntegerFromEveryKind) {
    struct Case {
        QJsonValue value;
        qint64 expected;
    };
    // The fallback is -1, so an expected -1 means the value was refused. Fractions are cut toward
    // zero, in text as in numbers: "-12.9" gives -12. The largest qint64 must come out exactly; by
    // way of a double it would round up by one, out of range.
    const Case cases[] = {
        {u"+7"_s, 7},
        {u"007"_s, 7},
        {u" 7"_s, -1},
        {u"7 "_s, -1},
        {u""_s, -1},
        {u"1e300"_s, -1},
        {u"inf"_s, -1},
        {u"nan"_s, -1},
        {u"0x10"_s, 16},
        {u"12.9"_s, 12},
        {u"-12.9"_s, -12},
        {u"1e3"_s, 1000},
        {3.99, 3},
        {-3.99, -3},
        {true, 1},
        {false, 0},
        {1e300, -1},
        {QJsonValue::Null, -1},
        {QJsonArray{1}, -1},
        {u"x"_s, -1},
        {u"9223372036854775807"_s, 9223372036854775807LL},
        {u"9223372036854775808"_s, -1},
        {u"٣"_s, -1}, // non-ASCII digits are not strict integer text
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonInt(one(c.value), "k", -1), c.expected)
            << QJsonDocument(one(c.value)).toJson().constData();
    EXPECT_EQ(jsonInt(QJsonObject{}, "k", 5), 5);
}

TEST(JsonReaders, StringBoolDouble) {
    EXPECT_EQ(jsonString(one(12), "k", u"d"_s), u"12"_s);
    EXPECT_EQ(jsonString(one(true), "k", u"d"_s), u"1"_s);
    EXPECT_EQ(jsonString(one(2.5), "k", u"d"_s), u"2.5"_s);
    EXPECT_EQ(jsonString(one(123456789012.0), "k"), u"123456789012"_s);
    EXPECT_EQ(jsonString(one(QJsonValue::Null), "k", u"d"_s), u"d"_s);
    EXPECT_EQ(jsonString(QJsonObject{}, "k", u"d"_s), u"d"_s);

    for (const auto& t : {u"TRUE"_s, u"True"_s, u"1"_s})
        EXPECT_TRUE(jsonBool(one(t), "k", false)) << t.toStdString();
    // Here the fallback is true, so a false result shows that "yes" was read as false and not
    // passed over as unreadable.
    for (const auto& f : {u"yes"_s, u"0"_s, u""_s})
        EXPECT_FALSE(jsonBool(one(f), "k", true)) << f.toStdString();
    EXPECT_TRUE(jsonBool(one(QJsonArray{}), "k", true));
    EXPECT_TRUE(jsonBool(one(2), "k", false));
    EXPECT_FALSE(jsonBool(one(0), "k", true));

    EXPECT_EQ(jsonDouble(one(u"4.5"_s), "k"), 4.5);
    EXPECT_EQ(jsonDouble(one(u"4,5"_s), "k"), std::nullopt);
    EXPECT_EQ(jsonDouble(one(u" 4.5"_s), "k"), std::nullopt);
    EXPECT_EQ(jsonDouble(one(4), "k"), 4.0);
    EXPECT_EQ(jsonDouble(one(QJsonValue::Null), "k"), std::nullopt);
}

TEST(JsonReaders, ListsKeepOnlyTheirKind) {
    const QJsonObject o = parse(R"({"s":["a","",3,"b",null,true],
                                    "i":[1,"2","3.5",4.7,"x",null,true,1e300],
                                    "d":[{"a":1},5,{"b":2}],
                                    "t":"text"})");
    EXPECT_EQ(jsonStringArray(o, "s"), (QStringList{u"a"_s, u"b"_s}));
    // The text "3.5" is dropped, while the number 4.7 is cut to 4 and true counts as 1. 1e300 does
    // not fit a qint64 and is dropped too.
    EXPECT_EQ(jsonIntArray(o, "i"), (QList<qint64>{1, 2, 4, 1}));
    const auto dicts = jsonDictArray(o, "d");
    ASSERT_EQ(dicts.size(), 2);
    EXPECT_EQ(dicts[1].value("b"_L1).toInt(), 2);
    EXPECT_TRUE(jsonStringArray(o, "t").isEmpty());
    EXPECT_TRUE(jsonArray(o, "missing").isEmpty());
    EXPECT_FALSE(jsonDict(o, "t").has_value());
    EXPECT_TRUE(jsonDict(parse(R"({"o":{}})"), "o").has_value());
}

TEST(JsonReaders, ListsLongerThanALimitAnywhereInAReply) {
    const auto list = [](int n) {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(i);
        return a;
    };
    struct Case {
        const char* name;
        QJsonObject object;
        bool expected;
    } cases[] = {
        {"no lists", QJsonObject{{u"a"_s, 1}}, false},
        {"at the limit", QJsonObject{{u"pages"_s, list(5)}}, false},
        {"over it", QJsonObject{{u"pages"_s, list(6)}}, true},
        {"inside an object", QJsonObject{{u"issue"_s, QJsonObject{{u"pages"_s, list(6)}}}}, true},
        {"inside a list", QJsonObject{{u"lists"_s, QJsonArray{list(2), list(6)}}}, true},
        {"many short lists", QJsonObject{{u"a"_s, list(5)}, {u"b"_s, list(5)}}, false},
    };
    // With a limit of 5, a list of five passes and one of six does not. Lengths are not added up,
    // so two lists of five pass together.
    for (const Case& c : cases)
        EXPECT_EQ(hasListLongerThan(c.object, 5), c.expected) << c.name;
}
