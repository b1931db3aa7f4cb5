// The collection page's and the dialogue search's paging, their request
// generations and their texts, against the demo service.
#include "CatalogFixture.h"
#include "catalog/CollectionModel.h"
#include "catalog/QuotesModel.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ludora::test {
namespace {

// Ids run on from first, so the ids in a model's list tell which scripted page they came from.
QJsonArray comicsFrom(qint64 first, int count) {
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject{{u"id"_s, first + i},
                                 {u"title"_s, QString(u"Comic "_s + QString::number(first + i))}});
    return items;
}

// Without a value for more the reply has no has_more field at all, which is not the same as false.
// delayMs holds the reply back, so a test can have two loads under way and decide which one ends
// first.
demo::HttpReply collectionPage(qint64 first, int count, std::optional<bool> more, int delayMs = 0,
                               const QJsonValue& title = u"Night Trains"_s) {
    QJsonObject body{
        {u"items"_s, comicsFrom(first, count)},
        {u"collection"_s, QJsonObject{{u"title"_s, title}, {u"description"_s, u"All aboard"_s}}}};
    if (more)
        body.insert(u"has_more"_s, *more);
    demo::HttpReply reply = demo::HttpReply::json(body);
    reply.delayMs = delayMs;
    return reply;
}

QList<qint64> ids(const QList<Comic>& comics) {
    QList<qint64> out;
    for (const Comic& c : comics)
        out.append(c.id);
    return out;
}

class BrowsingModelsTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        bootstrap();
    }
};

// load(true) starts a new generation and load(false) fetches the next page of the present one. A
// reply that belongs to an earlier generation may not touch the items, the loading flag, the error
// or the toasts.
TEST_F(BrowsingModelsTest, ACollectionDropsRepliesOfAnOlderGeneration) {
    CollectionModel m(*api, &shell, 4, u"Trains"_s);
    service->script(u"collection"_s, collectionPage(1, 20, true));
    service->script(u"collection"_s, collectionPage(21, 20, true));
    run(m.load(true));
    run(m.load(false));
    ASSERT_EQ(m.items().size(), 40);
    // page() is the next page to ask for, so it reads 3 once two pages are in.
    ASSERT_EQ(m.page(), 3);

    // The reader closes while page 3 is on its way: that page is ignored,
    // the new first page replaces the list, and loading lasts until it came.
    service->script(u"collection"_s, collectionPage(41, 20, true, 150));
    service->script(u"collection"_s, collectionPage(101, 5, false, 500));
    const qsizetype asked = sent(u"collection"_s);
    QCoro::Task<> third = m.load(false);
    // Scripted replies are handed out in the order of the requests. The next load may start only
    // when this request is out, or the two could swap replies.
    ASSERT_TRUE(waitUntil([&] { return sent(u"collection"_s) == asked + 1; }, "page 3's request"));
    QCoro::Task<> fresh = m.load(true);
    EXPECT_EQ(m.items().size(), 40); // shown until the new first page arrives
    run(std::move(third));
    // The old load has ended, but loading belongs to the newer one and has to stay on.
    EXPECT_TRUE(m.loading());
    EXPECT_EQ(m.items().size(), 40);
    run(std::move(fresh));
    EXPECT_EQ(ids(m.items()), (QList<qint64>{101, 102, 103, 104, 105}));
    EXPECT_FALSE(m.loading());
    EXPECT_FALSE(m.hasMore());

    // A failed reset load that arrives late is dropped too.
    demo::HttpReply late = demo::HttpReply::error(500, u"Late failure"_s);
    late.delayMs = 300;
    service->script(u"collection"_s, late);
    const qsizetype before = sent(u"collection"_s);
    QCoro::Task<> failing = m.load(true);
    ASSERT_TRUE(waitUntil([&] { return sent(u"collection"_s) == before + 1; }, "the failing load's request"));
    // Scripted after the failing load has taken its own reply. This one has no delay, so it is
    // finished before the 300 ms failure arrives.
    service->script(u"collection"_s, collectionPage(201, 3, false));
    run(m.load(true));
    run(std::move(failing));
    EXPECT_EQ(ids(m.items()), (QList<qint64>{201, 202, 203}));
    EXPECT_TRUE(shell.toasts.isEmpty());
    EXPECT_FALSE(m.error());
}

// Where a failure shows depends on what is on the page. With an empty list it becomes error(), in
// place of the content; with items already there it is a toast, and the items stay.
TEST_F(BrowsingModelsTest, ACollectionsFailedPageIsAskedForAgain) {
    CollectionModel m(*api, &shell, 1, u"Trains"_s);
    service->script(u"collection"_s, demo::HttpReply::error(500, u"The shelf is stuck"_s));
    run(m.load(true));
    ASSERT_TRUE(m.error());
    EXPECT_EQ(*m.error(), u"The shelf is stuck"_s);
    EXPECT_TRUE(shell.toasts.isEmpty());

    service->script(u"collection"_s, collectionPage(1, 20, true));
    run(m.load(true));
    EXPECT_FALSE(m.error());
    // Forgets the first-page requests, so the two counted below are the failed page 2 and its
    // repeat.
    service->clearRequests();
    service->script(u"collection"_s, demo::HttpReply::error(500, u"Page two fell off"_s));
    run(m.load(false));
    EXPECT_EQ(shell.toasts, QStringList{u"Page two fell off"_s});
    EXPECT_EQ(m.items().size(), 20);
    EXPECT_FALSE(m.error());
    run(m.load(false)); // the same page again
    const QList<demo::Params> asked = sentParams(u"collection"_s);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].value(u"page"_s), u"2"_s);
    // The page number moves on after a success and not after a failure, so the second try asks for
    // page 2 again.
    EXPECT_EQ(asked[1].value(u"page"_s), u"2"_s);
    EXPECT_EQ(asked[1].value(u"id"_s), u"1"_s);
}

TEST_F(BrowsingModelsTest, ACollectionsTitleAndCount) {
    struct Case {
        const char* name;
        QString routeTitle;
        std::optional<demo::HttpReply> reply;
        QString title;
        QString note;
        bool more;
    };
    // A title in the reply wins unless it is empty, then comes the route's title, then the word
    // "Collection". The note is the count, with a plus while more pages follow; a missing has_more
    // means there are none. A collection field that is not an object is passed over, and the items
    // still count.
    const Case table[] = {
        {"before any reply", u"Trains"_s, std::nullopt, u"Trains"_s, u"Collection"_s, false},
        {"nothing known", QString(), std::nullopt, u"Collection"_s, u"Collection"_s, false},
        {"the reply's title", u"Trains"_s, collectionPage(1, 24, true), u"Night Trains"_s, u"24+ comics"_s,
         true},
        {"an empty title", u"Trains"_s, collectionPage(1, 1, false, 0, QString()), u"Trains"_s, u"1 comics"_s,
         false},
        {"no has_more", u"Trains"_s, collectionPage(1, 3, std::nullopt), u"Night Trains"_s, u"3 comics"_s,
         false},
        {"no collection object", u"Trains"_s,
         demo::HttpReply::json(QJsonObject{{u"items"_s, comicsFrom(1, 2)}, {u"collection"_s, 7}}),
         u"Trains"_s, u"2 comics"_s, false},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(t.name);
        CollectionModel m(*api, &shell, 1, t.routeTitle);
        // Cases without a reply are not loaded at all, so they show what the model says before its
        // first request.
        if (t.reply) {
            service->script(u"collection"_s, *t.reply);
            run(m.load(true));
        }
        EXPECT_EQ(m.title(), t.title);
        EXPECT_EQ(m.note(), t.note);
        EXPECT_EQ(m.hasMore(), t.more);
    }
}

QJsonObject quoteLine(int n) {
    return QJsonObject{
        {u"line"_s, QString(u"Line "_s + QString::number(n))}, {u"chapter_id"_s, n}, {u"page_no"_s, 1}};
}

// Every page carries one extra entry that is no object, so the counts in these tests also show
// that such entries are left out: a page of 20 sends 21 entries and yields 20 lines.
demo::HttpReply quotesPage(int first, int count, bool more, int delayMs = 0) {
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(quoteLine(first + i));
    items.append(7); // not an object: dropped
    demo::HttpReply reply = demo::HttpReply::json(QJsonObject{{u"items"_s, items}, {u"has_more"_s, more}});
    reply.delayMs = delayMs;
    return reply;
}

TEST_F(BrowsingModelsTest, ADialogueSearchNeedsThreeCharactersAfterTrimming) {
    struct Case {
        QString typed;
        std::optional<QString> sent; // none: refused
    };
    const Case table[] = {
        {u"  ab  "_s, std::nullopt},
        {u"\tab\u00A0"_s, std::nullopt},
        {u"abc"_s, u"abc"_s},
        {u"  with great power \t"_s, u"with great power"_s},
        {u"e\u0301e\u0301"_s, std::nullopt}, // two letters, four code units
    };
    for (const Case& t : table) {
        SCOPED_TRACE(t.typed.toStdString());
        QuotesModel m(*api);
        service->clearRequests();
        run(m.search(t.typed, true));
        const QList<demo::Params> asked = sentParams(u"text_search"_s);
        if (!t.sent) {
            EXPECT_TRUE(asked.isEmpty());
            // A refused search says why in the note and leaves the model as not started.
            EXPECT_EQ(m.note(), u"Type at least 3 characters."_s);
            EXPECT_FALSE(m.started());
            continue;
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().value(u"q"_s), *t.sent);
        EXPECT_EQ(asked.first().value(u"page"_s), u"1"_s);
        EXPECT_TRUE(m.started());
    }
}

TEST_F(BrowsingModelsTest, ADialogueSearchStopsAfterTwentyPages) {
    QuotesModel m(*api);
    // More pages are scripted than the limit allows, each saying that more follow, so it is the
    // model and not the service that ends the paging.
    for (int p = 0; p < 25; ++p)
        service->script(u"text_search"_s, quotesPage(p * 20 + 1, 20, true));
    run(m.search(u"the sea"_s, true));
    EXPECT_EQ(m.note(), u"20+ lines found"_s);
    EXPECT_TRUE(m.canShowMore());
    // With the first search this makes 22 calls. Twenty of them send a request and bring 20 lines
    // each, 400 in all; the last two do nothing.
    for (int p = 2; p <= 22; ++p)
        run(m.search(u"the sea"_s, false));
    EXPECT_EQ(sent(u"text_search"_s), 20);
    EXPECT_EQ(m.items().size(), 400);
    EXPECT_EQ(m.page(), 21);
    EXPECT_TRUE(m.hasMore()); // the service still says so
    EXPECT_FALSE(m.canShowMore());
    // The plus follows canShowMore() and not hasMore(): at the limit the note gives the plain
    // count, although the service still has more.
    EXPECT_EQ(m.note(), u"400 lines found"_s);
}

TEST_F(BrowsingModelsTest, ANewDialogueSearchDropsTheEarlierOnesReplies) {
    QuotesModel m(*api);
    // The earlier search answers after 150 ms and the later one after 500 ms, so the outdated
    // lines arrive first and have to be ignored while the new search is still loading.
    service->script(u"text_search"_s, quotesPage(1, 5, true, 150));
    service->script(u"text_search"_s, quotesPage(100, 2, false, 500));
    QCoro::Task<> first = m.search(u"old words"_s, true);
    ASSERT_TRUE(waitUntil([&] { return sent(u"text_search"_s) == 1; }, "the first search's request"));
    QCoro::Task<> second = m.search(u"new words"_s, true);
    run(std::move(first));
    EXPECT_TRUE(m.items().isEmpty());
    EXPECT_TRUE(m.loading()); // still the second one's
    run(std::move(second));
    ASSERT_EQ(m.items().size(), 2);
    EXPECT_EQ(m.items().first().value(u"line"_s).toString(), u"Line 100"_s);
    EXPECT_EQ(m.note(), u"2 lines found"_s);
    EXPECT_FALSE(m.loading());
}

// Asking for more goes on with the text the search was started with, in its trimmed form. The text
// passed along with false is ignored, even when it is empty, so typing in the field cannot mix two
// searches in one list.
TEST_F(BrowsingModelsTest, ADialogueSearchsNextPagesAskForItsOwnText) {
    QuotesModel m(*api);
    service->script(u"text_search"_s, quotesPage(1, 20, true));
    service->script(u"text_search"_s, demo::HttpReply::error(500, u"Lost the page"_s));
    service->script(u"text_search"_s, quotesPage(21, 1, false));
    run(m.search(u"  harbour  "_s, true));
    run(m.search(u"something else typed since"_s, false));
    // A failed next page is reported in the note. The 20 lines stay, and page 2 remains the next
    // one to ask for.
    EXPECT_EQ(m.note(), u"Lost the page"_s);
    EXPECT_EQ(m.items().size(), 20);
    EXPECT_EQ(m.page(), 2);
    run(m.search(QString(), false));
    // The 20 lines kept from page 1 and the single line of the repeated page 2.
    EXPECT_EQ(m.note(), u"21 lines found"_s);
    const QList<demo::Params> asked = sentParams(u"text_search"_s);
    ASSERT_EQ(asked.size(), 3);
    for (const demo::Params& p : asked)
        EXPECT_EQ(p.value(u"q"_s), u"harbour"_s);
    EXPECT_EQ(asked[1].value(u"page"_s), u"2"_s);
    EXPECT_EQ(asked[2].value(u"page"_s), u"2"_s);
}

TEST(QuotesNoteTest, CountsLinesWithPlusWhileMoreFollow) {
    struct Case {
        qsizetype count;
        bool more;
        QString note;
    };
    // The plus depends on more and the plural on the count, so one line with more to come reads
    // "1+ line". Zero lines give the advice text even while more is set.
    const Case table[] = {
        {20, true, u"20+ lines found"_s},
        {1, false, u"1 line found"_s},
        {1, true, u"1+ line found"_s},
        {37, false, u"37 lines found"_s},
        {0, true, u"No lines found. Try fewer or different words."_s},
    };
    for (const Case& t : table)
        EXPECT_EQ(QuotesModel::countNote(t.count, t.more), t.note) << t.count;
}

} // namespace
} // namespace ludora::test
