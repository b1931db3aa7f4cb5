/*
 * Pins the exact wording the detail page shows: button titles, the facts line, panel headings,
 * goal sentences and the status line of an issue row. Most tests are tables or direct calls on
 * plain functions, with no network and no window. The last test builds a real model from a
 * scripted reply, a local history entry and stored downloads, because a row's text combines these
 * sources. Character replies, the goal sheet's starting day and the cleaning of typed codes and
 * names are covered as well. Expected strings contain typographic characters such as … and ·, so a
 * change of wording or punctuation must be made on both sides.
 */
#include "DetailFixture.h"
#include "service/TextFunctions.h"

#include "detail/DetailCharacter.h"
#include "detail/DetailSheets.h"
#include "detail/DetailTexts.h"
#include "service/HistoryStore.h"
#include "service/LocalHistory.h"
#include "service/Prefs.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

using StartPoint = DetailModel::StartPoint;
namespace T = DetailTexts;

// Without a start point, hasDetail chooses between still loading and no issues. With one,
// hasDetail no longer matters: the last row has it false and still names issue 12 and page 3. The
// fourth value of StartPoint switches from starting to continuing, and an empty label drops the
// issue part.
TEST(DetailTexts, ContinueButtonTitleAndHelp) {
    struct Case {
        std::optional<StartPoint> start;
        bool hasDetail;
        QString title;
        QString help;
    };
    const QList<Case> cases{
        {{}, false, u"Loading…"_s, u"Read from the first issue"_s},
        {{}, true, u"No issues yet"_s, u"Read from the first issue"_s},
        {StartPoint{3, 1, {}, false}, true, u"Start reading"_s, u"Read from the first issue"_s},
        {StartPoint{9, 3, {}, true}, true, u"Continue · page 3"_s, u"Continue where you left off"_s},
        {StartPoint{9, 3, u"12"_s, true}, false, u"Continue · Issue 12 · page 3"_s,
         u"Continue where you left off"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::continueTitle(c.start, c.hasDetail), c.title);
        EXPECT_EQ(T::continueHelp(c.start), c.help);
    }
}

TEST(DetailTexts, StatusFactsAndDescription) {
    EXPECT_EQ(T::statusTitle(std::nullopt), u"Add to list"_s);
    EXPECT_EQ(T::statusTitle(u"completed"_s), u"Completed"_s);
    EXPECT_EQ(T::statusTitle(u"planned"_s), u"Want to read"_s);
    EXPECT_EQ(T::statusTitle(u"none"_s), u"Add to list"_s);
    EXPECT_EQ(T::statusTitle(u"paused"_s), u"Add to list"_s); // a list the program does not know

    Comic comic(1, u"T"_s, {});
    const QJsonObject one{{u"chapter_count"_s, 1}};
    // The count may also arrive as text: "12" gives twelve issues, just as the number 1 above
    // gives the singular.
    const QJsonObject twelve{{u"chapter_count"_s, u"12"_s}};
    // Without a detail object the count is left out. An empty object differs: its missing count
    // reads as 0 issues.
    EXPECT_EQ(T::factsLine(comic, std::nullopt), u"Comic"_s);
    EXPECT_EQ(T::factsLine(comic, QJsonObject{}), u"Comic · 0 issues"_s);
    // This status is treated as no status, so the line falls back to "Comic".
    comic.status = u"Unknown"_s;
    EXPECT_EQ(T::factsLine(comic, one), u"Comic · 1 issue"_s);
    comic.status = u"Ongoing"_s;
    EXPECT_EQ(T::factsLine(comic, twelve), u"Ongoing · 12 issues"_s);

    EXPECT_EQ(T::kicker(comic), u"COMIC"_s);
    comic.genres = {u"Slice of life"_s, u"Drama"_s};
    EXPECT_EQ(T::kicker(comic), u"SLICE OF LIFE"_s);

    // Spaces alone count as no description. The second argument then decides between no text and
    // the placeholder.
    comic.description = u"  "_s;
    EXPECT_EQ(T::description(comic, false), std::nullopt);
    EXPECT_EQ(T::description(comic, true), u"No description is available yet."_s);
    // Tags go, the entity becomes a plain ampersand, and the border between two paragraphs leaves
    // one space so that the sentences do not run together.
    comic.description = u"<p>Crows &amp; coins</p><p>Issue one.</p>"_s;
    EXPECT_EQ(T::description(comic, false), u"Crows & coins Issue one."_s);

    struct LongCase {
        QString text;
        bool isLong;
    };
    // Either limit is enough to make a text long: more than 280 characters, or more than three
    // line breaks however short the lines are.
    const QList<LongCase> longCases{
        {QString(280, u'a'), false},
        {QString(281, u'a'), true},
        {u"a\nb\nc\nd"_s, false},   // three line breaks
        {u"a\nb\nc\nd\ne"_s, true}, // four
    };
    for (const LongCase& c : longCases)
        EXPECT_EQ(T::isLongDescription(c.text), c.isLong) << c.text.size();

    comic.cover.clear();
    comic.coverSmall = u"https://x/small.jpg"_s;
    EXPECT_EQ(T::backdropUrl(comic), u"https://x/small.jpg"_s);
}

TEST(DetailTexts, IssuePanelTitleAndMessages) {
    EXPECT_EQ(T::issueListTitle(0, false, {}), u"Issues"_s);
    EXPECT_EQ(T::issueListTitle(42, true, {}), u"Issues · 42"_s);
    EXPECT_EQ(T::issueListTitle(42, true, u"7"_s), u"Issues · 42 matching"_s);
    // A search of blanks does not count as a search, so the heading must not say "matching".
    EXPECT_EQ(T::issueListTitle(42, true, u"  \t"_s), u"Issues · 42"_s);
    EXPECT_EQ(T::issueListTitle(0, true, {}), u"Issues · 0"_s);

    // An error wins over the search text. Without an error, the trimmed search text picks between
    // no match and no issues yet.
    EXPECT_EQ(T::issuesMessage(u"Timed out"_s, u"x"_s), u"Couldn’t load issues. Timed out"_s);
    EXPECT_EQ(T::issuesMessage(std::nullopt, u" x "_s), u"No issues match that search."_s);
    EXPECT_EQ(T::issuesMessage(std::nullopt, u" "_s), u"Issues appear after the next catalog update."_s);

    EXPECT_EQ(T::orderHelp(u"asc"_s), u"Oldest first (click for newest first)"_s);
    EXPECT_EQ(T::orderAccessibleName(u"desc"_s), u"Issue order: newest first"_s);
}

TEST(DetailTexts, GoalLine) {
    // The goal's date does not drive the expected texts: the days left are passed in separately,
    // so the table does not depend on the day the test runs.
    const Prefs::Goal goal{u"2030-01-01"_s, u"T"_s};
    struct Case {
        std::optional<Prefs::Goal> goal;
        qint64 unread;
        qint64 days;
        QString text;
    };
    // The daily pace is rounded up: 25 issues in 10 days is 2.5 and shows 3, and 5 in 10 days
    // shows 1. With 0 days left the whole rest falls on today, so 4 stays 4. Nothing unread is
    // checked before a passed date, which is why 0 unread at -1 days still reads as reached. A
    // goal with an empty date counts as no goal.
    const QList<Case> cases{
        {{},
         5,
         3,
         u"No reading goal yet. Set a date to finish this series and get a gentle daily reminder."_s},
        {Prefs::Goal{{}, u"T"_s}, 5, 3,
         u"No reading goal yet. Set a date to finish this series and get a gentle daily reminder."_s},
        {goal, 25, 10, u"25 issues left · 10 days · about 3 a day"_s},
        {goal, 5, 10, u"5 issues left · 10 days · about 1 a day"_s},
        {goal, 4, 0, u"4 issues left · 0 days · about 4 a day"_s},
        {goal, 3, -1, u"The goal date passed with 3 issues left."_s},
        {goal, 0, -1, u"Goal reached: every issue is read."_s},
        {goal, 0, 10, u"Goal reached: every issue is read."_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::goalLine(c.goal, c.unread, c.days), c.text);
}

TEST(DetailTexts, SideSectionTexts) {
    // The name sits between a first-strong isolate (U+2068) and its closing mark (U+2069), so that
    // right-to-left text in a name cannot reorder the member count behind it.
    EXPECT_EQ(T::clubRowText(u"Night Owls"_s, 1), u"\u2068Night Owls\u2069 · 1 member"_s);
    EXPECT_EQ(T::clubRowText(u"Night Owls"_s, 0), u"\u2068Night Owls\u2069 · 0 members"_s);
    EXPECT_EQ(T::clubRowText(u"Night Owls"_s, 2), u"\u2068Night Owls\u2069 · 2 members"_s);
    const QString evil = u"\u202eevil.exe"_s;
    EXPECT_EQ(T::clubRowText(evil, 2), bidiIsolated(evil) + u" · 2 members"_s);
    EXPECT_EQ(T::castChipTitle(u"Mara"_s, 12), u"Mara · 12"_s);
    EXPECT_EQ(T::castChipTitle({}, 3), u" · 3"_s);
    EXPECT_EQ(T::characterHeader(u"Mara"_s, 1), u"Mara · in 1 issue"_s);
    EXPECT_EQ(T::characterHeader(u"Mara"_s, 2), u"Mara · in 2 issues"_s);
    EXPECT_EQ(T::characterHeader({}, 0), u" · in 0 issues"_s);
    // The link keeps the folder of the service address and replaces its last part: mobile_api.php
    // becomes comic.php with the comic's id.
    EXPECT_EQ(T::shareText(Comic(42, u"Moon"_s, {}), QUrl(u"https://example.org/vantrel/mobile_api.php"_s)),
              u"Moon — https://example.org/vantrel/comic.php?id=42"_s);
}

TEST(DetailTexts, InviteCodesAndClubNames) {
    struct Case {
        QString typed;
        QString sent;
    };
    // Letters and digits are kept and upper-cased, the rest is dropped, and the result is cut at
    // 20 characters.
    const QList<Case> invites{
        {u"ab-12 cd"_s, u"AB12CD"_s},
        {u"---"_s, QString()},
        {u"abcdefghij0123456789klmnopqrst"_s, u"ABCDEFGHIJ0123456789"_s},
        {u"ключ-7"_s, u"КЛЮЧ7"_s}, // letters of any script stay
        {u"𝐀b"_s, u"𝐀B"_s},        // a letter outside the basic plane is kept whole
    };
    for (const Case& c : invites)
        EXPECT_EQ(DetailModel::normalizedInvite(c.typed), c.sent) << c.typed.toStdString();

    // Cuts count what a reader sees as one character: never half a pair.
    EXPECT_EQ(leftCharacters(QString(80, u'n'), 60), QString(60, u'n'));
    // Each emoji takes two UTF-16 units, so this is 61 characters in 63 units. Cutting at 60 keeps
    // 61 units, with the first emoji whole.
    const QString faces = QString(59, u'a') + u"😀😀"_s;
    EXPECT_EQ(leftCharacters(faces, 60), QString(59, u'a') + u"😀"_s);
    const QString accented = QString(59, u'a') + u"e\u0301z"_s; // e and its combining accent
    EXPECT_EQ(leftCharacters(accented, 60), QString(59, u'a') + u"e\u0301"_s);
    EXPECT_EQ(leftCharacters(u"short"_s, 60), u"short"_s);
}

TEST(DetailTexts, ProgressNote) {
    using Cell = DetailModel::MapCell;
    // Issue 4 is the current one but not read, so the note counts 3 read issues and still names
    // issue 4.
    QList<Cell> map{Cell{1, u"1"_s, true}, Cell{2, u"2"_s, true}, Cell{3, u"3"_s, true},
                    Cell{4, u"4"_s, false, true}};
    for (qint64 i = 5; i <= 10; ++i)
        map.append(Cell{i, QString::number(i)});
    EXPECT_EQ(T::progressNote(map), u"3 of 10 issues read · you are on issue 4"_s);
    // The legend for a mark joins the note once a cell carries that mark. Indexes start at 0, so
    // these are issues 7 and 8.
    map[6].saved = 1;
    map[7].friendNames = u"ada"_s;
    EXPECT_EQ(T::progressNote(map),
              u"3 of 10 issues read · you are on issue 4 · yellow dots: saved pages · blue: club friends"_s);
}

TEST(DetailCharacter, AppearancesOpenAtTheFirstTaggedPage) {
    // The bare 5 is no object and is skipped, so four entries give three appearances, numbered 0
    // to 2 without a gap. An empty page list and a page 0 both open at page 1.
    const QJsonObject reply{
        {u"name"_s, u"Mara"_s},
        {u"issues"_s,
         QJsonArray{QJsonObject{{u"chapter_id"_s, 7}, {u"pages"_s, QJsonArray{7, 9}}, {u"label"_s, u"3"_s}},
                    5, QJsonObject{{u"chapter_id"_s, 8}, {u"pages"_s, QJsonArray{}}},
                    QJsonObject{{u"pages"_s, QJsonArray{0}}}}}};
    const DetailCharacter c = DetailCharacter::parse(reply);
    EXPECT_EQ(c.name, u"Mara"_s);
    ASSERT_EQ(c.issues.size(), 3);
    EXPECT_EQ(c.issues[0], (DetailCharacter::Appearance{0, 7, 7, u"3"_s}));
    EXPECT_EQ(c.issues[1], (DetailCharacter::Appearance{1, 8, 1, {}}));
    EXPECT_EQ(c.issues[2], (DetailCharacter::Appearance{2, 0, 1, {}}));
    EXPECT_NE(DetailCharacter::parse(reply).id, c.id); // every load is a new sheet
    EXPECT_TRUE(DetailCharacter::parse({}).issues.isEmpty());
}

TEST(DetailGoalSheet, OpensOnTheGoalDayAWeekAheadOrToday) {
    const QDate today(2026, 3, 28); // the last Saturday of March: clocks move the next night
    // 28 March plus seven days is 4 April, the answer without a goal and for a date that cannot be
    // parsed. A goal day in the past is raised to today; a later one is kept.
    EXPECT_EQ(DetailGoalSheet::initialDate(std::nullopt, today), QDate(2026, 4, 4));
    EXPECT_EQ(DetailGoalSheet::initialDate(Prefs::Goal{u"2026-05-01"_s, {}}, today), QDate(2026, 5, 1));
    EXPECT_EQ(DetailGoalSheet::initialDate(Prefs::Goal{u"2026-03-01"_s, {}}, today), today);
    EXPECT_EQ(DetailGoalSheet::initialDate(Prefs::Goal{u"soon"_s, {}}, today), QDate(2026, 4, 4));
}

// Row texts need a model with a resume point, read marks and downloads.
class DetailIssueRowTest : public DetailFixture {};

TEST_F(DetailIssueRowTest, StatusLineFollowsPositionReadMarksAndDownloads) {
    auto model = makeModel(Comic(7, u"Copper Crows"_s, {}));
    LocalHistory::Entry here;
    // The id matches the model's comic, and the entry makes issue 4, page 6 the place to resume.
    here.id = 7;
    here.title = u"T"_s;
    here.chapterId = 4;
    here.pageNo = 6;
    here.updatedAt = 1000;
    LocalHistory::save({here}, *api);
    // Issue 3 is finished on this computer only.
    HistoryStore::shared().setValue(Prefs::userPrefix(*api), u"read_7"_s, "3");
    storeIssue(2);
    storeIssue(5);
    QJsonArray items;
    for (qint64 id = 1; id <= 6; ++id)
        items.append(QJsonObject{{u"id"_s, id},
                                 {u"number_label"_s, id},
                                 {u"read"_s, id == 2 || id == 4},
                                 {u"title"_s, id == 5 ? u"Chapter 5"_s : u"The long night"_s}});
    service->script(u"chapters"_s, demo::HttpReply::json({{u"items"_s, items}, {u"total"_s, 6}}));
    run(model->loadIssues(true));
    model->refreshLocalState();
    const QMap<qint64, Downloads::Progress> active{{6, {3, 20}}};

    struct Case {
        qint64 id;
        QString line;
        bool current;
        bool read;
        std::optional<double> progress;
    };
    // For issue 4 the resume position wins over the read mark in the text, while its read flag
    // stays true. Issue 6 has 3 of 20 pages, hence 0.15.
    const QList<Case> cases{
        {1, {}, false, false, {}},
        {2, u"Read · Downloaded"_s, false, true, {}},
        {3, u"Finished on this computer"_s, false, true, {}},
        {4, u"Reading on this computer · page 6"_s, true, true, {}},
        {5, u"Downloaded"_s, false, false, {}},
        {6, u"Downloading 3 of 20 pages…"_s, false, false, 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Ids run from 1 in list order, so id - 1 is the row's index.
        const Issue& issue = model->issues().at(c.id - 1);
        const auto info = T::issueInfo(*model, issue, active);
        EXPECT_EQ(info.line, c.line);
        EXPECT_EQ(info.current, c.current);
        EXPECT_EQ(info.read, c.read);
        EXPECT_EQ(info.progress, c.progress);
        EXPECT_EQ(info.name, u"Issue "_s + QString::number(c.id));
    }
    // A title that only repeats the label adds nothing.
    EXPECT_EQ(T::issueInfo(*model, model->issues().at(4), {}).subtitle, QString());
    EXPECT_EQ(T::issueInfo(*model, model->issues().at(4), {}).help, u"Issue 5"_s);
    EXPECT_EQ(T::issueInfo(*model, model->issues().at(0), {}).help, u"Issue 1 · The long night"_s);
    // With no page total known yet, progress is present as 0.0 and not absent, and the text does
    // not claim "0 of 0".
    EXPECT_EQ(T::issueInfo(*model, model->issues().at(0), {{1, {0, 0}}}).line, u"Preparing download…"_s);
    EXPECT_EQ(T::issueInfo(*model, model->issues().at(0), {{1, {0, 0}}}).progress, 0.0);

    // The resume issue opens at its page, any other at the first.
    EXPECT_EQ(T::openingPage(*model, 4), 6);
    EXPECT_EQ(T::openingPage(*model, 5), 1);
}

} // namespace
} // namespace ludora::test
