// The goals' rules: their order, the identity of a round of requests, the
// service's read mark, the count of a reply and what a row says.
#include "profile/ReadingGoals.h"
#include "../support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace ludora;
using namespace ludora::ReadingGoals;
using namespace Qt::StringLiterals;

// The count decides first: 0 left is reached whatever the day, so -30 days still reads as reached.
// Otherwise negative days make the goal late, and 0 or more keep it open. An unknown count drops
// the issue part of the text but leaves the date rule in force.
TEST(ReadingGoals, StatusOfARow) {
    using Kind = Status::Kind;
    struct Case {
        // No value means the count is not known, which is a different case from 0, where nothing
        // is left to read.
        std::optional<int> left;
        // Signed distance to the goal date: 0 is today, 1 is tomorrow, and a negative number means
        // it has passed.
        qint64 days;
        const char* text;
        Kind kind;
    };
    const Case cases[] = {
        {3, 0, "3 issues left · finish by 2025-05-01 (today)", Kind::open},
        {1, 1, "1 issue left · finish by 2025-05-01 (tomorrow)", Kind::open},
        {2, 9, "2 issues left · finish by 2025-05-01 (in 9 days)", Kind::open},
        {4, -2, "The goal date passed with 4 issues left.", Kind::late},
        {1, -1, "The goal date passed with 1 issue left.", Kind::late},
        {0, 5, "Goal reached: every issue is read.", Kind::reached},
        {0, -30, "Goal reached: every issue is read.", Kind::reached},
        {std::nullopt, 0, "finish by 2025-05-01 (today)", Kind::open},
        {std::nullopt, 2, "finish by 2025-05-01 (in 2 days)", Kind::open},
        {std::nullopt, -1, "The goal date has passed.", Kind::late},
    };
    for (const Case& c : cases) {
        const Status s = status(c.left, c.days, u"2025-05-01"_s);
        EXPECT_EQ(s.text, QString::fromUtf8(c.text)) << c.days;
        EXPECT_EQ(s.kind, c.kind) << c.text;
    }
}

TEST(ReadingGoals, TaskKey) {
    // The key is built from the goal ids alone, joined by commas, then the two numbers, each after
    // a bar. Dates and titles leave no trace in it.
    const Goals goals{{u"12"_s, {u"2025-01-01"_s, u"A"_s}}, {u"7"_s, {u"2025-01-02"_s, u"B"_s}}};
    EXPECT_EQ(goalsTaskKey(goals, 5, 2), u"12,7|5|2"_s); // "12" sorts before "7"
    // With no goals the part before the first bar is empty, but both bars stay.
    EXPECT_EQ(goalsTaskKey({}, 0, 0), u"|0|0"_s);
    // A change of either number alone must give a different key.
    EXPECT_NE(goalsTaskKey(goals, 5, 2), goalsTaskKey(goals, 6, 2));
    EXPECT_NE(goalsTaskKey(goals, 5, 2), goalsTaskKey(goals, 5, 3));
}

TEST(ReadingGoals, SortedByDayEarliestFirst) {
    // The ids run 1, 2, 3 while the dates run March, February, next year, so the expected order 2,
    // 1, 3 cannot come from the map's own key order.
    const Goals goals{{u"1"_s, {u"2025-03-01"_s, u"March"_s}},
                      {u"2"_s, {u"2025-02-10"_s, u"February"_s}},
                      {u"3"_s, {u"2026-01-01"_s, u"Next year"_s}}};
    const auto sorted = sortedGoals(goals);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0].second.title, u"February"_s);
    EXPECT_EQ(sorted[1].second.title, u"March"_s);
    EXPECT_EQ(sorted[2].second.title, u"Next year"_s);
}

TEST(ReadingGoals, KeysAsComicIds) {
    // The whole text must be a number: a sign and leading zeros are accepted, spaces and trailing
    // letters are not. Twenty nines exceed the range of qint64 and give no id instead of a clamped
    // one.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"12", 12},
        {"+5", 5},
        {"-3", -3},
        {"007", 7},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"٣", std::nullopt}, // digits of another script
    };
    for (const auto& [key, id] : cases)
        EXPECT_EQ(comicId(QString::fromUtf8(key)), id) << key;
}

TEST(ReadingGoals, ReadMarkTruthTable) {
    // Only true, a non-zero number, "1" and "true" in either case shown count as read. Text is not
    // trimmed, and an object or array is unread whatever it holds.
    const std::pair<QJsonValue, bool> cases[] = {
        {true, true},
        {1, true},
        {2.5, true},
        {u"1"_s, true},
        {u"true"_s, true},
        {u"TRUE"_s, true},
        {u"yes"_s, false},
        {u"0"_s, false},
        {u" 1"_s, false},
        {false, false},
        {0, false},
        {QJsonValue(), false},
        {QJsonObject{{u"read"_s, true}}, false},
        {QJsonArray{1}, false},
        {QJsonValue(QJsonValue::Undefined), false},
    };
    // The value is wrapped in an array for the failure message because a JSON document needs an
    // array or object at its top.
    for (const auto& [value, read] : cases)
        EXPECT_EQ(isReadMark(value), read)
            << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

TEST(ReadingGoals, IssuesLeftOfAReply) {
    // Four of the six entries are objects and count as issues. Issue 1 is read; "0", a missing
    // mark and "yes" leave 2, 3 and 4 unread, which makes 3. The text and the number are skipped.
    const QJsonObject reply{{u"issues"_s, QJsonArray{
                                              QJsonObject{{u"chapter_id"_s, 1}, {u"read"_s, true}},
                                              QJsonObject{{u"chapter_id"_s, 2}, {u"read"_s, u"0"_s}},
                                              QJsonObject{{u"chapter_id"_s, u"3"_s}},
                                              QJsonObject{{u"chapter_id"_s, 4}, {u"read"_s, u"yes"_s}},
                                              u"not an issue"_s,
                                              7,
                                          }}};
    EXPECT_EQ(issuesLeft(reply, {}), 3);
    // Marked read on this computer: issue 3 (sent as text) and issue 4.
    EXPECT_EQ(issuesLeft(reply, {3, 4}), 1);
    // Here 0 is a true count: issues were listed and each is read, either in the reply or locally.
    EXPECT_EQ(issuesLeft(reply, {2, 3, 4}), 0);
    // No issues listed is no count at all, not a goal reached.
    EXPECT_EQ(issuesLeft(QJsonObject{{u"issues"_s, QJsonArray{}}}, {}), std::nullopt);
    // A list without a single object is treated like an empty one.
    EXPECT_EQ(issuesLeft(QJsonObject{{u"issues"_s, QJsonArray{u"x"_s}}}, {}), std::nullopt);
    EXPECT_EQ(issuesLeft(QJsonObject{{u"issues"_s, u"all"_s}}, {}), std::nullopt);
    EXPECT_EQ(issuesLeft(QJsonObject{}, {}), std::nullopt);
}
