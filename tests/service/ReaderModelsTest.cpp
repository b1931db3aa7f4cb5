// Page-relative boxes both ways, and the page_text and reader_extras replies
// with their odd shapes.
#include "../support/QtPrinters.h"
#include "service/Box.h"
#include "service/KeyedEntries.h"
#include "service/PageText.h"
#include "service/ReaderExtras.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

QJsonValue value(const char* json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + QByteArray(json) + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.array().at(0);
}

QJsonObject object(const char* json) {
    return value(json).toObject();
}

void expectBox(const std::optional<Box>& box, Box expected, const char* what) {
    ASSERT_TRUE(box.has_value()) << what;
    EXPECT_DOUBLE_EQ(box->l, expected.l) << what;
    EXPECT_DOUBLE_EQ(box->t, expected.t) << what;
    EXPECT_DOUBLE_EQ(box->r, expected.r) << what;
    EXPECT_DOUBLE_EQ(box->b, expected.b) << what;
}

} // namespace

TEST(Box, FromReplyList) {
    expectBox(Box::fromJson(value("[100, 200, 300, 400]")), {0.1, 0.2, 0.4, 0.6}, "numbers");
    expectBox(Box::fromJson(value(R"(["100", "200", "300", "400"])")), {0.1, 0.2, 0.4, 0.6}, "texts");
    expectBox(Box::fromJson(value(R"([-50, 0, 1200.5, "1e3"])")), {-0.05, 0, 1.1505, 1}, "outside the page");
    expectBox(Box::fromJson(value("[600, 0, -200, 0]")), {0.6, 0, 0.4, 0}, "negative width kept");

    const char* none[] = {
        "[100, 200, 300]",
        R"([100, 200, 300, "x"])",
        "[100, 200, 300, 400, 500]",
        R"({"0": 1})",
        R"([100, 200, 300, null])",
        R"([100, 200, 300, " 4"])",
        R"([100, 200, 300, "4,5"])",
        R"([100, 200, 300, [4]])",
        "[]",
        "null",
        R"("[1,2,3,4]")",
    };
    for (const char* json : none)
        EXPECT_EQ(Box::fromJson(value(json)), std::nullopt) << json;
    EXPECT_EQ(Box::fromJson(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

TEST(Box, ClampedText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Box box;
        QString expected;
    };
    const Case cases[] = {
        {{0.1, 0.2, 0.4, 0.6}, u"[100,200,300,400]"_s},       {{-0.2, 0.5, 1.3, 0.5}, u"[0,500,1000,0]"_s},
        {{0.1234, 0.5678, 0.9, 0.9}, u"[123,568,777,332]"_s}, {{0.6, 0.2, 0.4, 0.5}, u"[600,200,-200,300]"_s},
        {{nan, -inf, inf, nan}, u"[0,0,1000,0]"_s},           {Box::wholePage(), u"[0,0,1000,1000]"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.box.clamped(), c.expected)
            << c.box.l << " " << c.box.t << " " << c.box.r << " " << c.box.b;
}

TEST(Box, RoundTripsThroughItsTextForm) {
    const Box boxes[] = {
        {0.1, 0.2, 0.4, 0.6}, {0, 0, 1, 1}, {0.25, 0.5, 0.75, 0.875}, {0.333, 0.001, 0.5, 0.999}};
    for (const Box& box : boxes) {
        const QJsonValue list = QJsonDocument::fromJson(box.clamped().toUtf8()).array();
        expectBox(Box::fromJson(list), box, box.clamped().toUtf8().constData());
    }
    EXPECT_EQ((Box{0.1, 0.2, 0.3, 0.4}), (Box{0.1, 0.2, 0.3, 0.4}));
    EXPECT_NE((Box{0.1, 0.2, 0.3, 0.4}), (Box{0.1, 0.2, 0.3, 0.5}));
}

TEST(KeyedEntries, IntegerKeysOrPositions) {
    const auto fromObject = keyedEntries(value(R"({"1": "a", "p3": "b", "1.5": "c", "+2": "d", "-4": "e",
                                                  "99999999999999999999": "f", "": "g", " 5": "h"})"));
    QMap<qint64, QString> got;
    for (const auto& [key, v] : fromObject)
        got.insert(key, v.toString());
    EXPECT_EQ(got, (QMap<qint64, QString>{{1, u"a"_s}, {2, u"d"_s}, {-4, u"e"_s}}));

    const auto fromList = keyedEntries(value(R"(["x", 5, null])"));
    ASSERT_EQ(fromList.size(), 3);
    EXPECT_EQ(fromList[0].first, 0);
    EXPECT_EQ(fromList[2].first, 2);
    EXPECT_TRUE(fromList[2].second.isNull());

    EXPECT_TRUE(keyedEntries(value("7")).isEmpty());
    EXPECT_TRUE(keyedEntries(QJsonValue(QJsonValue::Undefined)).isEmpty());
}

TEST(PageText, ParsesBubblesAndPanels) {
    const PageText text = PageText::fromJson(object(R"({
        "status": "done",
        "pages": {
            "1": [{"t": "<b>Hello</b> &amp; bye", "b": [100, 200, 300, 400], "k": "speech"},
                  {"t": "BOOM", "k": "sfx"}, {"t": "<b></b>"}, {"b": [1, 2, 3, 4]}, "stray", {"t": 42, "k": "SFX"},
                  {"t": "Odd box", "b": [1, 2, 3]}],
            "2": "not a list",
            "x": [{"t": "hi"}]
        },
        "panels": {"1": [[0, 0, 500, 500], [1, 2], "x", [500, 0, 500, 500]], "3": {"a": 1}}})"));
    EXPECT_EQ(text.status, u"done"_s);
    EXPECT_EQ(text.pages.keys(), (QList<qint64>{1, 2}));
    const QList<Bubble> page1 = text.pages.value(1);
    ASSERT_EQ(page1.size(), 4);
    EXPECT_EQ(page1[0].text, u"Hello & bye"_s);
    expectBox(page1[0].box, {0.1, 0.2, 0.4, 0.6}, "bubble box");
    EXPECT_FALSE(page1[0].sfx);
    EXPECT_EQ(page1[1].text, u"BOOM"_s);
    EXPECT_TRUE(page1[1].sfx);
    EXPECT_EQ(page1[1].box, std::nullopt);
    EXPECT_EQ(page1[2].text, u"42"_s);
    EXPECT_FALSE(page1[2].sfx);
    EXPECT_EQ(page1[3].box, std::nullopt);
    EXPECT_TRUE(text.pages.value(2).isEmpty());

    EXPECT_EQ(text.panels.keys(), (QList<qint64>{1, 3}));
    EXPECT_EQ(text.panels.value(1).size(), 2);
    EXPECT_TRUE(text.panels.value(3).isEmpty());
    EXPECT_TRUE(text.hasBubbles());
    EXPECT_TRUE(text.hasPanels());
}

TEST(PageText, EmptyAndOddShapes) {
    const PageText none = PageText::fromJson({});
    EXPECT_EQ(none.status, u"none"_s);
    EXPECT_FALSE(none.hasBubbles());
    EXPECT_FALSE(none.hasPanels());

    const PageText empty =
        PageText::fromJson(object(R"({"pages": {"3": [], "x": [{"t": "hi"}]}, "panels": {"1": []}})"));
    EXPECT_EQ(empty.pages.keys(), (QList<qint64>{3}));
    EXPECT_FALSE(empty.hasBubbles());
    EXPECT_FALSE(empty.hasPanels());

    const PageText listed =
        PageText::fromJson(object(R"({"status": 2, "pages": [[{"t": "a"}], [{"t": "b"}]]})"));
    EXPECT_EQ(listed.status, u"2"_s);
    EXPECT_EQ(listed.pages.keys(), (QList<qint64>{0, 1}));
    EXPECT_EQ(listed.pages.value(1).at(0).text, u"b"_s);

    EXPECT_TRUE(PageText::fromJson(object(R"({"pages": "x", "panels": 3})")).pages.isEmpty());
}

TEST(ReaderExtras, CastAndPanelComments) {
    const ReaderExtras extras = ReaderExtras::fromJson(object(R"({
        "cast": {"1": [{"id": "7", "name": "Mira", "box": [100, 100, 200, 200]}, {"id": 8, "name": "Oda"}, 5,
                       {"name": "mira", "box": "nope"}],
                 "2": [], "3": "x"},
        "panel_comments": {"2": {"1": 3, "2": 0, "3": "x", "4": "5", "5": 2.9, "6": "1.5", "7": -1},
                           "4": {"1": 0}, "5": [0, 4]}})"));
    const QList<ReaderExtras::Tag> tags = extras.cast.value(1);
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].id, 7);
    EXPECT_EQ(tags[0].name, u"Mira"_s);
    EXPECT_DOUBLE_EQ(tags[0].box.r, 0.3);
    EXPECT_EQ(tags[1].box, Box::wholePage());
    EXPECT_EQ(tags[2].id, 0);
    EXPECT_EQ(tags[2].box, Box::wholePage());
    EXPECT_EQ(extras.cast.keys(), (QList<qint64>{1, 2, 3}));

    EXPECT_EQ(extras.comments.keys(), (QList<qint64>{2, 5}));
    EXPECT_EQ(extras.comments.value(2), (QMap<qint64, qint64>{{1, 3}, {4, 5}, {5, 2}}));
    EXPECT_EQ(extras.comments.value(5), (QMap<qint64, qint64>{{1, 4}}));
    EXPECT_EQ(extras.castNames(), (QStringList{u"Mira"_s, u"Oda"_s}));
}

TEST(ReaderExtras, SpecialCases) {
    const ReaderExtras only2 = ReaderExtras::fromJson(
        object(R"({"panel_comments": {"2": {"1": 3, "2": 0, "3": "x"}, "4": {"1": 0}}})"));
    EXPECT_EQ(only2.comments, (QMap<qint64, QMap<qint64, qint64>>{{2, {{1, 3}}}}));

    // "01" and "1" name one panel; the later key (in the object's order) wins.
    const ReaderExtras dup =
        ReaderExtras::fromJson(object(R"({"panel_comments": {"1": {"01": 4, "1": 0}}})"));
    EXPECT_TRUE(dup.comments.isEmpty());

    const ReaderExtras names = ReaderExtras::fromJson(
        object(R"({"cast": [[{"name": "Mira"}, {"name": "mira"}, {"name": "Oda"}, {"name": ""}, {}]]})"));
    EXPECT_EQ(names.castNames(), (QStringList{u"Mira"_s, u"Oda"_s, u""_s}));

    const ReaderExtras none = ReaderExtras::fromJson({});
    EXPECT_TRUE(none.cast.isEmpty());
    EXPECT_TRUE(none.comments.isEmpty());
    EXPECT_TRUE(none.castNames().isEmpty());
}
