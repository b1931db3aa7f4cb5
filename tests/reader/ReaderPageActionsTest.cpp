// A page's actions: which entries a page has, their headings, titles and
// links, and what the entries do against the demo service: the sheets they
// open, the pictures they make, and what the user sees when a page's
// picture cannot be had.
#include "reader/model/ReaderPageActions.h"
#include "ReaderFixture.h"
#include "demo/DemoCatalogCases.h"
#include "reader/model/ReaderExport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

using namespace ludora;
using namespace Qt::StringLiterals;
namespace cases = ludora::demo::cases;
namespace A = ReaderPageActions;

namespace {

// What the page menu's Copy Picture runs.
void copyPicture(ReaderModel& model, int page, Box region) {
    // Nothing comes back from this call, so a caller learns the outcome from the toast or the
    // clipboard.
    model.pageActionsRunner().picture(page, region, ReaderPageActionsRunner::PictureUse::Copy);
}

// Titles in order; a leading "|" marks an entry with a separator before it.
QStringList shown(const QList<A::Entry>& entries) {
    QStringList out;
    // An entry titled "Save page 7" with a separator before it comes out as "|Save page 7", so one
    // string checks both.
    for (const A::Entry& e : entries)
        out << (e.divider ? u"|"_s : QString()) + e.title;
    return out;
}

// Records what the model asks for and does nothing with it. The save calls keep their callback
// instead of running it, so a test decides when a save ends and with what message.
struct FakeActions final : QObject, ReaderActionsPort {
    QList<QList<QVariant>> shares;
    QList<std::pair<QImage, QString>> pictures;
    QList<std::pair<QString, QString>> pageImages;
    QList<std::pair<int, std::optional<QPointF>>> menus;
    // Both save methods write here, so only the latest callback is held. Run it before starting
    // another save.
    Done lastDone;
    void share(const QList<QVariant>& items) override { shares << items; }
    void savePicture(const QImage& picture, const QString& fileName, Done done) override {
        pictures.append({picture, fileName});
        lastDone = std::move(done);
    }
    void savePageImage(const QString& file, const QString& fileName, Done done) override {
        pageImages.append({file, fileName});
        lastDone = std::move(done);
    }
    void showPageMenu(int page, std::optional<QPointF> point) override { menus.append({page, point}); }
};

class PageActions : public test::ReaderFixture {
protected:
    // Sets the port and connects the toasts before opening the issue, so nothing reported during
    // the opening is missed. A failed opening is recorded as a test failure, but the model is
    // still returned.
    ReaderModel& openModel(qint64 issue, qint64 page = 1) {
        ReaderModel& model = makeModel();
        model.setActions(&port, &port);
        // An error toast is stored with a leading "!", so comparing one string checks the text and
        // whether it was shown as an error.
        QObject::connect(&model, &ReaderModel::toast, [this](const QString& text, bool error) {
            toasts << (error ? u"!"_s : QString()) + text;
        });
        EXPECT_TRUE(open(model, issue, page));
        return model;
    }
    // Finds the first entry with exactly this title, or returns nullptr. The pointer goes into the
    // caller's list and is good only while that list lives.
    static const ReaderPageAction* entry(const QList<ReaderPageAction>& list, const QString& title) {
        for (const ReaderPageAction& a : list)
            if (a.title == title)
                return &a;
        return nullptr;
    }
    FakeActions port;
    QStringList toasts;
};

} // namespace

TEST(ReaderPageActions, EntriesFollowTheFeaturesAndTheAccount) {
    const QString share = u"Share as a picture\u2026"_s;
    // These four follow the share entry in every case below, whatever the flags are.
    const QStringList always = {u"Copy as a picture"_s, u"Save as a picture\u2026"_s,
                                u"Save page image\u2026"_s, u"Share link\u2026"_s};
    struct Case {
        const char* name;
        A::Conditions c;
        QStringList want;
    };
    // The share entry is passed in separately because its text changes: it gets the "|" only when
    // community entries stand above it.
    const auto with = [&](QStringList before, QString first, QStringList after) {
        return before + QStringList{first} + always + after;
    };
    // Tagging needs both community and signedIn; signedIn alone adds nothing. The last group has
    // one separator, on its first entry: Report carries it when alone, but not when Save page 7
    // comes before it. In the last row the flags go by position, and the fifth, false, is saved,
    // hence Save page 7 and not Remove.
    const QList<Case> cases = {
        {"downloaded copy", {}, with({}, share, {})},
        {"downloaded copy with its text",
         {.hasBubbles = true},
         with({}, share, {u"Copy the page\u2019s text"_s})},
        {"signed out, community", {.community = true}, with({u"Comment on this page"_s}, u"|"_s + share, {})},
        {"signed in, community",
         {.community = true, .signedIn = true},
         with({u"Comment on this page"_s, u"Tag a character here\u2026"_s}, u"|"_s + share, {})},
        {"signed in without community", {.signedIn = true}, with({}, share, {})},
        {"reports without saved pages",
         {.pageReports = true},
         with({}, share, {u"|Report a problem\u2026"_s})},
        {"saved pages and reports",
         {.canSavePages = true, .pageReports = true},
         with({}, share, {u"|Save page 7"_s, u"Report a problem\u2026"_s})},
        {"page already saved",
         {.canSavePages = true, .saved = true},
         with({}, share, {u"|Remove saved page 7"_s})},
        {"everything",
         {true, true, true, true, false, true},
         with({u"Comment on this page"_s, u"Tag a character here\u2026"_s}, u"|"_s + share,
              {u"Copy the page\u2019s text"_s, u"|Save page 7"_s, u"Report a problem\u2026"_s})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(A::entries(7, c.c)), c.want);
    }
    // Symbols and the one destructive entry.
    const auto all = A::entries(7, {true, true, true, true, true, true});
    QStringList symbols;
    for (const A::Entry& e : all) {
        symbols << e.symbol;
        // Only Report is destructive; removing a saved page is not, though saved is true here.
        EXPECT_EQ(e.destructive, e.kind == A::Kind::Report) << e.title.toStdString();
    }
    // The symbols are in menu order, ten with every flag set. Because saved is true, the bookmark
    // entry has the slashed symbol.
    EXPECT_EQ(symbols, (QStringList{u"bubble.left"_s, u"person.crop.rectangle"_s, u"square.and.arrow.up"_s,
                                    u"doc.on.doc"_s, u"photo"_s, u"square.and.arrow.down"_s, u"link"_s,
                                    u"text.quote"_s, u"bookmark.slash"_s, u"exclamationmark.bubble"_s}));
}

TEST(ReaderPageActions, HeadingsTitlesAndLinks) {
    EXPECT_EQ(A::heading(3, {}), u"Page 3"_s);
    // Names are compared without regard to case and the first spelling stays, so "ana" is lost to
    // "Ana".
    EXPECT_EQ(A::heading(3, {u"Ana"_s, u"ana"_s, u"Bo"_s}), u"Page 3 \u00b7 Ana, Bo"_s);
    const QStringList eight = {u"A"_s, u"B"_s, u"a"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s};
    // The nine names hold eight different ones, since "a" repeats "A". The heading stops after
    // six, so G and H are left out.
    EXPECT_EQ(A::heading(1, eight), u"Page 1 \u00b7 A, B, C, D, E, F"_s);

    // The 12 appears once, though both the label and the third argument carry it.
    EXPECT_EQ(A::titleLine(u"Tide"_s, u"Issue 12"_s, u"12"_s, 4), u"Tide \u00b7 Issue 12 \u00b7 Page 4"_s);
    EXPECT_EQ(A::titleLine(u"Tide"_s, u"The Flood"_s, u""_s, 4), u"Tide \u00b7 The Flood \u00b7 Page 4"_s);

    // The last part of the service's path gives way to reader.php, while the scheme, host, port
    // and folder stay.
    EXPECT_EQ(A::link(u"http://127.0.0.1:4000/vantrel/mobile_api.php"_s, 51, 3),
              u"http://127.0.0.1:4000/vantrel/reader.php?id=51&page=3"_s);
    EXPECT_EQ(A::link(u"https://x.org/vantrel/mobile_api.php"_s, 0, 1),
              u"https://x.org/vantrel/reader.php?id=0&page=1"_s);

    // A name like "Tom & Jerry" is not a mnemonic.
    EXPECT_EQ(A::menuText(u"Page 2 \u00b7 Tom & Jerry, &&"_s), u"Page 2 \u00b7 Tom && Jerry, &&&&"_s);
}

TEST_F(PageActions, EntriesOpenTheSheetsAndTheComments) {
    // The flags and the sign-in come before the model is opened, so the lists built below hold the
    // tag, comment, save and report entries.
    service->setFlags(QJsonObject{
        {u"page_text"_s, true}, {u"community"_s, true}, {u"page_reports"_s, true}, {u"saved_pages"_s, true}});
    signIn();
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openModel(is.id);
    // The text arrives some time after the issue opens. Stopping here on failure also protects the
    // later uses of model.text(), which would otherwise read an empty optional.
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));

    // From the More menu (no point): the tag is for the whole page.
    auto list = model.pageActions(2, std::nullopt);
    // entry() gives nullptr for a missing title, so this must stop the test before the next line
    // uses the pointer.
    ASSERT_TRUE(entry(list, u"Tag a character here\u2026"_s));
    entry(list, u"Tag a character here\u2026"_s)->run();
    ASSERT_TRUE(model.tagging());
    EXPECT_EQ(model.tagging()->page, 2);
    EXPECT_EQ(model.tagging()->box, Box::wholePage());

    entry(list, u"Report a problem\u2026"_s)->run();
    ASSERT_TRUE(model.reportPage());
    EXPECT_EQ(model.reportPage()->page, 2);

    entry(list, u"Comment on this page"_s)->run();
    EXPECT_TRUE(model.showComments());

    ASSERT_TRUE(entry(list, u"Save page 2"_s));
    entry(list, u"Save page 2"_s)->run();
    // Saving finishes later, so the test waits for page 2 to be listed. The menu is then built
    // anew, because the old list still holds the entry made before the save.
    ASSERT_TRUE(waitFor([&] { return model.saved().contains(2); }));
    EXPECT_TRUE(entry(model.pageActions(2, std::nullopt), u"Remove saved page 2"_s));

    // The page's text, bubbles in order with sound effects, one a line.
    const QList<Bubble> bubbles = model.text()->pages.value(2);
    ASSERT_FALSE(bubbles.isEmpty());
    // The temporary list lives until the end of this statement, long enough for the found entry to
    // run.
    entry(model.pageActions(2, std::nullopt), u"Copy the page\u2019s text"_s)->run();
    QStringList texts;
    for (const Bubble& b : bubbles)
        texts << b.text;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), texts.join(u'\n'));
    EXPECT_EQ(toasts.last(), u"Text copied"_s);

    // A right click reaches the menu with the page and the point.
    ASSERT_FALSE(model.pages().isEmpty());
    // The event is raised directly on the first page, which must reach the port as page number 1
    // with the point unchanged.
    model.columnEvents().menu(*model.pages().first(), QPointF(0.2, 0.4));
    ASSERT_EQ(port.menus.size(), 1);
    EXPECT_EQ(port.menus.first().first, 1);
    EXPECT_EQ(port.menus.first().second, QPointF(0.2, 0.4));
}

TEST_F(PageActions, SharingSavingAndCopyingAPicture) {
    const demo::DemoIssue& is = issueOf(1);
    ReaderModel& model = openModel(is.id);
    const QString title = model.shareTitle(2);
    const QString link = model.pageLink(2);
    EXPECT_TRUE(link.endsWith(u"reader.php?id="_s + QString::number(is.id) + u"&page=2"_s));

    model.sharePicture(2, Box::wholePage());
    ASSERT_TRUE(waitFor([&] { return !port.shares.isEmpty(); }));
    const QList<QVariant> items = port.shares.first();
    // The picture comes first and the link second; the size is checked before either is read.
    ASSERT_EQ(items.size(), 2);
    const QImage picture = items[0].value<QImage>();
    ASSERT_FALSE(picture.isNull());
    // The band's height is asked for with the picture's width and a height of 1, so the check
    // relies on the band depending on the width alone.
    const int band = ReaderExport::shareLayout(QSize(picture.width(), 1)).band;
    EXPECT_LE(picture.width(), ReaderExport::kPictureWidth);
    // This is the top row of the band at the bottom: in a picture 1000 rows high with a band of
    // 40, row 960.
    EXPECT_EQ(picture.pixel(1, picture.height() - band), ReaderExport::kAccentColour);
    EXPECT_EQ(items[1].toUrl(), QUrl(link));

    // Box edges are fractions of the page, so this is its upper half.
    model.savePicture(2, Box{0, 0, 1, 0.5});
    ASSERT_TRUE(waitFor([&] { return !port.pictures.isEmpty(); }));
    EXPECT_EQ(port.pictures.first().second,
              ReaderExport::pictureFileName(model.chapter()->comicTitle, model.chapter()->label, 2));
    // The port reports the end of the save, so the test plays that part. The message must reach
    // the user word for word, and false in place of true makes it an error toast.
    port.lastDone(u"Saved x.png"_s, true);
    EXPECT_EQ(toasts.last(), u"Saved x.png"_s);

    model.savePageImage(2);
    ASSERT_TRUE(waitFor([&] { return !port.pageImages.isEmpty(); }));
    // The page image is handed over as a file, which must already be on disk when the port is
    // called.
    EXPECT_TRUE(QFileInfo::exists(port.pageImages.first().first));
    port.lastDone(u"The image couldn\u2019t be saved: full"_s, false);
    EXPECT_EQ(toasts.last(), u"!The image couldn\u2019t be saved: full"_s);

    // Emptied first, so that an image found below can only come from this copy.
    QGuiApplication::clipboard()->clear();
    copyPicture(model, 2, Box::wholePage());
    // Two toasts are already in the list from the saves above, so last() has something to read.
    ASSERT_TRUE(waitFor([&] { return toasts.last() == u"Picture copied"_s; }));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), picture.size());
    EXPECT_FALSE(title.isEmpty());

    // Pages outside the issue do nothing.
    model.sharePicture(0, Box::wholePage());
    model.savePageImage(99);
    // Without this wait the counts below could pass merely because unwanted work had not finished
    // yet.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(port.shares.size(), 1);
    EXPECT_EQ(port.pageImages.size(), 1);
}

TEST_F(PageActions, APictureThatCannotBeHadSaysSo) {
    ReaderModel& model = openModel(service->catalog().issueOf(cases::kBrokenComic, cases::kBrokenIssue)->id);
    // A marker text: a copy that fails must leave the clipboard as it was.
    QGuiApplication::clipboard()->setText(u"kept"_s);
    copyPicture(model, cases::kMissingPage, Box::wholePage());
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.last(), u"!The picture couldn\u2019t be made."_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"kept"_s);

    copyPicture(model, cases::kCorruptPage, Box::wholePage());
    // The message is the same as the one before, so only the count shows that a second toast has
    // come.
    ASSERT_TRUE(waitFor([&] { return toasts.size() == 2; }));
    EXPECT_EQ(toasts.last(), u"!The picture couldn\u2019t be made."_s);

    model.savePageImage(cases::kMissingPage);
    ASSERT_TRUE(waitFor([&] { return toasts.size() == 3; }));
    EXPECT_EQ(toasts.last(), u"!The image couldn\u2019t be saved."_s);
    // The port was never called, so this toast came from the model's side and not through a save
    // callback.
    EXPECT_TRUE(port.pageImages.isEmpty());
}
