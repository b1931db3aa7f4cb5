// The demo service's answers to what the reader sends beside reading: saved
// pages, the recap, character tags, page reports and panel orders, each kept
// for the life of the service.
#include "../support/DemoFixture.h"
#include "../support/TestSupport.h"
#include "demo/DemoCatalogCases.h"
#include "service/Box.h"
#include "service/PageText.h"
#include "service/ReaderExtras.h"

#include <QJsonArray>

using namespace ludora;
using namespace ludora::test;
using namespace Qt::StringLiterals;
namespace cases = demo::cases;

namespace {

// Sends reader actions through the client API and checks both the replies and what the demo
// service keeps from them. Accepted calls are followed up by reading the data back, either with
// another action, such as chapter or reader_extras, or directly from the service's reader state.
// Refused calls go through a helper that turns the thrown ApiError into a value, so that its
// status can be compared. Saved pages need an account, so that test signs up partway through.
class DemoReaderActions : public DemoFixture {
protected:
    QJsonObject call(const QString& action, const Params& params = {}) {
        return run(api->call(action, params));
    }
    // Gives back the error the call throws. If the call succeeds, the failure is recorded and a
    // default ApiError is returned, so the test carries on with its remaining cases.
    ApiError callError(const QString& action, const Params& params) {
        try {
            call(action, params);
        } catch (const ApiError& e) {
            return e;
        }
        ADD_FAILURE() << "no error for " << action.toStdString();
        return {};
    }
    const demo::DemoCatalog& catalog() const { return service->catalog(); }
    // Dereferences the lookup's result at once, so the comic and number must exist in the catalog.
    QString id(int comic, int number) const { return QString::number(catalog().issueOf(comic, number)->id); }
    // An account of its own, with no saved pages yet.
    void signUp() { run(api->registerAccount(u"Page Saver"_s, u"saver@example.org"_s, u"secret-words"_s)); }
};

} // namespace

TEST_F(DemoReaderActions, SavedPagesBelongToTheAccount) {
    const QString issue = id(2, 1);
    // Has to run before signUp(), because a guest's attempt to save is what gives 401.
    EXPECT_EQ(
        callError(u"page_bookmark"_s, {{u"chapter_id"_s, issue}, {u"page_no"_s, u"2"_s}, {u"save"_s, u"1"_s}})
            .status,
        401);
    signUp();
    // Returns the whole list from the reply, not just the page that changed, so each check below
    // sees the state left by all the calls before it.
    const auto save = [&](const QString& page, const QString& on) {
        return call(u"page_bookmark"_s, {{u"chapter_id"_s, issue}, {u"page_no"_s, page}, {u"save"_s, on}})
            .value("pages"_L1)
            .toArray();
    };
    EXPECT_EQ(save(u"4"_s, u"1"_s), (QJsonArray{4}));
    // Page 2 was saved after page 4 but comes first: the list is in page order, not in the order
    // of saving.
    EXPECT_EQ(save(u"2"_s, u"1"_s), (QJsonArray{2, 4}));
    EXPECT_EQ(save(u"2"_s, u"1"_s), (QJsonArray{2, 4})) << "saving twice keeps one";
    EXPECT_EQ(save(u"4"_s, u"0"_s), (QJsonArray{2}));
    EXPECT_EQ(call(u"chapter"_s, {{u"chapter_id"_s, issue}}).value("saved_pages"_L1).toArray(),
              (QJsonArray{2}));
    // A page below the first, one past the end and one that is not a number are all the request's
    // fault, 400. An unknown issue gives 404 instead.
    for (const QString& bad : {u"0"_s, u"999"_s, u"x"_s})
        EXPECT_EQ(callError(u"page_bookmark"_s,
                            {{u"chapter_id"_s, issue}, {u"page_no"_s, bad}, {u"save"_s, u"1"_s}})
                      .status,
                  400)
            << bad.toStdString();
    EXPECT_EQ(callError(u"page_bookmark"_s, {{u"chapter_id"_s, u"999999"_s}, {u"page_no"_s, u"1"_s}}).status,
              404);

    // Another account sees none of them.
    run(api->logout());
    run(api->registerAccount(u"Reader"_s, u"reader@example.org"_s, u"other-words"_s));
    EXPECT_TRUE(call(u"chapter"_s, {{u"chapter_id"_s, issue}}).value("saved_pages"_L1).toArray().isEmpty());
}

TEST_F(DemoReaderActions, TheRecapOfTheIssueBefore) {
    // With no issue before it, the reply leaves the key out rather than sending an empty recap.
    EXPECT_FALSE(call(u"recap"_s, {{u"chapter_id"_s, id(2, 1)}}).contains("recap"_L1)) << "a first issue";
    const demo::DemoIssue* before = catalog().issueOf(2, 1);
    const QJsonObject recap = call(u"recap"_s, {{u"chapter_id"_s, id(2, 2)}}).value("recap"_L1).toObject();
    EXPECT_EQ(recap.value("issue"_L1).toString(), before->label);
    const QJsonArray panels = recap.value("panels"_L1).toArray();
    ASSERT_EQ(panels.size(), 3);
    for (const QJsonValue& p : panels) {
        const QString image = p.toObject().value("image"_L1).toString();
        // The pictures must come from the issue before, so the address is matched up to that
        // issue's id.
        EXPECT_TRUE(
            image.startsWith(service->baseUrl().toString() + u"/media/page/"_s + QString::number(before->id)))
            << image.toStdString();
        // Box edges are fractions of the page, so 0 and 1 are its borders.
        const auto box = Box::fromJson(p.toObject().value("box"_L1));
        ASSERT_TRUE(box);
        EXPECT_GE(box->l, 0);
        EXPECT_LE(box->b, 1);
    }
    EXPECT_FALSE(recap.value("lines"_L1).toArray().isEmpty());
    EXPECT_EQ(callError(u"recap"_s, {{u"chapter_id"_s, u"abc"_s}}).status, 404);
}

TEST_F(DemoReaderActions, ATagIsShownToEveryReader) {
    const QString issue = id(1, 1);
    const demo::DemoComic& comic = *catalog().comic(1);
    // The box is sent as left, top, width and height in thousandths of the page. Here
    // 100,200,300,150 becomes left 0.1, top 0.2, right 0.1 + 0.3 = 0.4 and bottom 0.2 + 0.15 =
    // 0.35. The spaces around the name must be gone in the reply.
    const Params good{{u"chapter_id"_s, issue},
                      {u"page_no"_s, u"3"_s},
                      {u"name"_s, u"  Captain Ossifrage  "_s},
                      {u"box"_s, u"[100,200,300,150]"_s}};
    EXPECT_EQ(call(u"character_tag"_s, good).value("message"_L1).toString(),
              u"Thanks! Other readers now see Captain Ossifrage on page 3."_s);
    // The same request with a cast member's name in capitals, to show that names are matched
    // without regard to case.
    Params known = good;
    known.insert(u"name"_s, comic.cast.first().name.toUpper());
    call(u"character_tag"_s, known);

    const ReaderExtras extras = ReaderExtras::fromJson(call(u"reader_extras"_s, {{u"chapter_id"_s, issue}}));
    const QList<ReaderExtras::Tag> tags = extras.cast.value(3);
    // New tags come after those the page already had, so the two sent above are the last two, in
    // the order they were sent.
    ASSERT_GE(tags.size(), 2);
    EXPECT_EQ(tags[tags.size() - 2].name, u"Captain Ossifrage"_s);
    EXPECT_EQ(tags[tags.size() - 2].box, (Box{0.1, 0.2, 0.4, 0.35}));
    EXPECT_GT(tags[tags.size() - 2].id, 900000);
    EXPECT_EQ(tags.last().id, comic.cast.first().id) << "a name of the cast is that character";

    struct Bad {
        const char* what;
        QString key;
        QString value;
        int status;
    };
    // Each row spoils one parameter of a good request, so the status can only come from that one.
    // The name " W " has one letter once trimmed, and the box past the page ends at 900 + 200 =
    // 1100, beyond 1000.
    const Bad table[] = {
        {"one letter", u"name"_s, u" W "_s, 400},
        {"a box past the page", u"box"_s, u"[900,0,200,100]"_s, 400},
        {"a box not in the form", u"box"_s, u"100,200,300,150"_s, 400},
        {"a negative width", u"box"_s, u"[600,200,-200,300]"_s, 400},
        {"no such page", u"page_no"_s, u"99"_s, 400},
        {"no such issue", u"chapter_id"_s, u"999999"_s, 404},
    };
    for (const Bad& b : table) {
        Params params = good;
        params.insert(b.key, b.value);
        EXPECT_EQ(callError(u"character_tag"_s, params).status, b.status) << b.what;
    }
}

TEST_F(DemoReaderActions, ReportsAndPanelOrdersAreChecked) {
    const demo::DemoIssue* issue = catalog().issueOf(1, 1);
    const QString chapter = QString::number(issue->id);
    for (const QString& reason : {u"broken"_s, u"wrong"_s, u"missing"_s, u"quality"_s})
        EXPECT_EQ(call(u"page_report"_s,
                       {{u"chapter_id"_s, chapter}, {u"page_no"_s, u"2"_s}, {u"reason"_s, reason}})
                      .value("message"_L1)
                      .toString(),
                  u"Thanks, page 2 was reported. We’ll look at it soon."_s);
    EXPECT_EQ(callError(u"page_report"_s,
                        {{u"chapter_id"_s, chapter}, {u"page_no"_s, u"2"_s}, {u"reason"_s, u"ugly"_s}})
                  .status,
              400);
    // Four reasons were accepted and "ugly" was refused, so a refused report must not be stored.
    EXPECT_EQ(service->readerState().reports().size(), 4);

    // Page 2 has more than one panel: its numbers in any order, each once.
    const qsizetype panels = catalog().page(*issue, 2).panels.size();
    // With a single panel, the order "1" would be valid and the first bad case below would no
    // longer be one.
    ASSERT_GE(panels, 2);
    QStringList reversed;
    // Panel numbers start at 1, so three panels give "3,2,1": a full order that differs from the
    // usual one.
    for (qsizetype n = panels; n >= 1; --n)
        reversed << QString::number(n);
    const QJsonObject ok =
        call(u"panel_fix"_s,
             {{u"chapter_id"_s, chapter}, {u"page_no"_s, u"2"_s}, {u"order"_s, reversed.join(u',')}});
    EXPECT_EQ(ok.value("message"_L1).toString(), u"Thanks! An editor will check the new order of page 2."_s);
    ASSERT_EQ(service->readerState().panelFixes().size(), 1);
    // The order is kept as sent, so its first entry is the highest panel number.
    EXPECT_EQ(service->readerState().panelFixes().first().order.first(), int(panels));
    // In turn: too few numbers, a repeated one, none at all, one below 1, and a complete order
    // with an extra number that is no panel.
    for (const QString& bad : QStringList{u"1"_s, u"1,1"_s, u""_s, u"0,1"_s, reversed.join(u',') + u",99"_s})
        EXPECT_EQ(
            callError(u"panel_fix"_s, {{u"chapter_id"_s, chapter}, {u"page_no"_s, u"2"_s}, {u"order"_s, bad}})
                .status,
            400)
            << bad.toStdString();
}

TEST_F(DemoReaderActions, TextIsQueuedAndAMarkupBubbleReadsAsText) {
    const demo::DemoComic& queued = *catalog().comic(cases::kQueuedTextComic);
    const QString newest = QString::number(queued.issueIds.last());
    // The status is the same whether or not the request asks for the text to be queued.
    for (const QString& queue : {u"0"_s, u"1"_s})
        EXPECT_EQ(call(u"page_text"_s, {{u"chapter_id"_s, newest}, {u"queue"_s, queue}})
                      .value("status"_L1)
                      .toString(),
                  u"queued"_s);
    const PageText text =
        PageText::fromJson(call(u"page_text"_s, {{u"chapter_id"_s, id(cases::kMarkupBubbleComic, 1)}}));
    bool found = false;
    // The text must equal the case's string exactly, so markup characters that were stripped or
    // escaped on the way would leave found false.
    for (const Bubble& b : text.pages.value(cases::kMarkupBubblePage))
        found = found || b.text == QString::fromUtf16(cases::kMarkupBubbleText);
    EXPECT_TRUE(found);
}
