// The reader's sheets: bound to the model's fields, what each one shows and
// checks, and what it sends to the demo service.
#include "reader/views/sheets/ReaderSheets.h"
#include "ReaderViewFixture.h"
#include "components/ButtonStyles.h"
#include "components/TextLabel.h"
#include "demo/DemoCatalogCases.h"
#include "reader/model/ReaderServerFeatures.h"
#include "reader/views/sheets/ReaderFindSheet.h"
#include "reader/views/sheets/ReaderRecapSheet.h"

#include "reader/views/sheets/ReaderReportPageSheet.h"
#include "reader/views/sheets/ReaderTagSheet.h"
#include <QAccessible>

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;
namespace cases = ludora::demo::cases;

namespace {

// Helpers the tests share on top of the fixture: a model with an issue open, a visible host
// window, a key press sent straight to a widget, and made-up bubble texts.
class Sheets : public test::ReaderViewFixture {
protected:
    // A failed open is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
    // function that returns a value. The caller still gets the model back.
    ReaderModel& openIssue(qint64 id, qint64 page = 1) {
        ReaderModel& model = makeModel();
        EXPECT_TRUE(open(model, id, page));
        return model;
    }
    QWidget& host() {
        auto* w = keep(new QWidget);
        w->resize(900, 700);
        w->show();
        return *w;
    }
    // sendEvent delivers the press directly and returns once it has been handled, whichever widget
    // has the focus. Tests can therefore check the outcome on the next line. No release follows.
    static void key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
    // Texts for pages 2, 3 and 99, keyed by page number counted from 1. Page 2 gets the requested
    // count of bubbles, numbered from 0 in their own wording, so a hit can be traced back to its
    // index.
    PageText dialogue(int bubbles) const {
        PageText text;
        text.status = u"ready"_s;
        QList<Bubble> page;
        for (int i = 0; i < bubbles; ++i)
            page.append(
                Bubble{u"Hold the lantern higher "_s + QString::number(i), Box{0.1, 0.1, 0.2, 0.2}, false});
        text.pages.insert(2, page);
        // Wording that looks like HTML, to show that a hit keeps it as literal text. It has no
        // box, so it also stands for a bubble without a known place.
        text.pages.insert(
            3, {Bubble{u"<img src=\"file:///etc/passwd\"> was all the note said."_s, std::nullopt, false}});
        text.pages.insert(99, {Bubble{u"A page the issue does not have"_s, std::nullopt, false}});
        return text;
    }
};

} // namespace

// Takes each of the four sheets through open, set again, Escape and reopen. The reopened ones stay
// up, so by the end of the loop four sheets are open together, and they are then closed from the
// model's side.
TEST_F(Sheets, EachFieldOpensOneSheetAndClosingClearsIt) {
    ReaderModel& model = openIssue(issueOf(1).id);
    QWidget& h = host();
    ReaderSheets sheets(model, h);

    // One row per sheet: how to fill the model's field, how to read it back, and which dialog
    // ReaderSheets holds for it. The steps in the loop are then the same for each field.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> isSet;
        std::function<QDialog*()> sheet;
    };
    // A QPointer turns null when its dialog is destroyed, so these show whether a sheet was really
    // deleted and not merely hidden.
    QList<QPointer<QDialog>> open;
    const std::vector<Case> table{
        {"find", [&] { model.setFindOpen(true); }, [&] { return model.findOpen(); },
         [&] { return sheets.find(); }},
        {"recap",
         [&] {
             model.setRecap(ReaderRecap{QUuid::createUuid(), QJsonObject{{u"issue"_s, u"3"_s}}});
         },
         [&] { return model.recap().has_value(); }, [&] { return sheets.recap(); }},
        {"tag", [&] { model.setTagging(model.tagRequest(2, std::nullopt)); },
         [&] { return model.tagging().has_value(); }, [&] { return sheets.tag(); }},
        {"report",
         [&] {
             // Each call makes a fresh id, as the recap row does, so setting the field again puts
             // a different value in it. The sheet already open must still be kept.
             model.setReportPage(ReaderPageRef{QUuid::createUuid(), 2});
         },
         [&] { return model.reportPage().has_value(); }, [&] { return sheets.report(); }},
    };
    for (const Case& c : table) {
        c.set();
        QPointer<QDialog> first = c.sheet();
        ASSERT_TRUE(first) << c.name;
        EXPECT_TRUE(first->isVisible()) << c.name;
        c.set(); // again while it is open
        EXPECT_EQ(c.sheet(), first.data()) << c.name << ": no second sheet";
        key(first, Qt::Key_Escape);
        // Lets the work queued by closing run before the field, the accessor and the QPointer are
        // checked.
        test::drainEvents();
        EXPECT_FALSE(c.isSet()) << c.name << ": closing clears the field";
        EXPECT_FALSE(c.sheet()) << c.name;
        EXPECT_FALSE(first) << c.name << ": the sheet is gone";

        // Opening again after a close shows that clearing the field left nothing behind that would
        // block a new sheet.
        c.set();
        open.append(c.sheet());
        ASSERT_TRUE(open.last()) << c.name;
    }
    // Fields cleared elsewhere close their sheets.
    model.setFindOpen(false);
    model.setRecap(std::nullopt);
    model.setTagging(std::nullopt);
    model.setReportPage(std::nullopt);
    test::drainEvents();
    EXPECT_FALSE(sheets.find());
    EXPECT_FALSE(sheets.recap());
    EXPECT_FALSE(sheets.tag());
    EXPECT_FALSE(sheets.report());
    // Runs deletions still waiting from deleteLater. Without them a closed dialog could still
    // exist and its QPointer would not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QDialog>& sheet : open)
        EXPECT_FALSE(sheet);
}

// The rows fix the order of precedence: a query that is too short comes first, then texts that are
// unavailable, even when there are hits, and then the hits themselves. "No match" is said once the
// texts are ready.
TEST_F(Sheets, FindMessages) {
    struct Case {
        const char* name;
        QString query;
        bool hits;
        bool ready;
        bool unavailable;
        QString message;
    };
    // Length is counted without outer spaces: "  a " has four characters but one letter, so it is
    // too short. The no-match message, by contrast, quotes the query with its spaces.
    const std::vector<Case> table{
        {"one letter", u"a"_s, false, true, false, u"Type at least two letters."_s},
        {"spaces around one letter", u"  a "_s, false, true, false, u"Type at least two letters."_s},
        {"texts not read yet", u"lantern"_s, true, true, true,
         u"The speech bubbles of this issue haven’t been read yet. Try again in a few minutes."_s},
        {"hits: the list", u"lantern"_s, true, true, false, u""_s},
        {"no match, quoted as typed", u" sea  "_s, false, true, false, u"No bubbles match “ sea  ”."_s},
        {"no match while loading: nothing yet", u"sea"_s, false, false, false, u""_s},
    };
    for (const Case& c : table)
        EXPECT_EQ(ReaderFindSheet::messageFor(c.query, c.hits, c.ready, c.unavailable), c.message) << c.name;
}

TEST_F(Sheets, FindListsHitsAndTakesTheReaderToOne) {
    ReaderModel& model = openIssue(issueOf(1).id);
    // The issue's own texts are awaited first, so that the made-up ones set on the next line come
    // after them.
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    model.features().setText(dialogue(250));
    QWidget& h = host();
    ReaderSheets sheets(model, h);
    model.setFindOpen(true);
    ReaderFindSheet* sheet = sheets.find();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), QSize(500, 460));
    ASSERT_TRUE(waitFor([&] { return sheet->ready(); }));
    EXPECT_FALSE(sheet->showsProgress());
    EXPECT_EQ(sheet->message(), u"Type at least two letters."_s);

    // Upper case must match the lower-case bubbles. 250 of them hold the word, so the list has to
    // stop at its limit.
    sheet->field()->setText(u"LANTERN"_s);
    EXPECT_EQ(sheet->hits().rowCount(), 200) << "at most 200, the first by page and bubble";
    EXPECT_EQ(sheet->message(), QString());
    EXPECT_TRUE(sheet->list()->isVisibleTo(sheet));

    sheet->field()->setText(u"passwd"_s);
    ASSERT_EQ(sheet->hits().rowCount(), 1);
    const QModelIndex markup = sheet->hits().index(0);
    EXPECT_EQ(markup.data().toString(), u"<img src=\"file:///etc/passwd\"> was all the note said."_s);
    // The spoken text puts the page in front, which the displayed text leaves out. Both keep the
    // markup as typed.
    EXPECT_EQ(markup.data(Qt::AccessibleTextRole).toString(),
              u"Page 3: <img src=\"file:///etc/passwd\"> was all the note said."_s);

    // As a substring this fits bubble 7 and bubbles 70 to 79, so row 0 has to be bubble 7 for the
    // highlight below to hold.
    sheet->field()->setText(u"lantern higher 7"_s);
    ASSERT_GE(sheet->hits().rowCount(), 1);
    sheet->choose(sheet->hits().index(0));
    test::drainEvents();
    EXPECT_FALSE(model.findOpen());
    EXPECT_FALSE(sheets.find());
    // current() counts pages from 0 while the highlight names the page from 1: the hit on page 2
    // gives current 1 and Highlight{2, 7}.
    EXPECT_EQ(model.current(), 1);
    EXPECT_EQ(model.highlight(), (ReaderPageMarks::Highlight{2, 7}));

    // A hit on a page the issue does not have only closes the sheet.
    model.setFindOpen(true);
    ReaderFindSheet* again = sheets.find();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->field()->text().isEmpty()) << "a new sheet starts empty";
    ASSERT_TRUE(waitFor([&] { return again->ready(); }));
    // Matches the text stored under page 99. Choosing it must leave the reader on index 1, where
    // the earlier hit put it.
    again->field()->setText(u"does not have"_s);
    ASSERT_EQ(again->hits().rowCount(), 1);
    again->choose(again->hits().index(0));
    test::drainEvents();
    EXPECT_FALSE(model.findOpen());
    EXPECT_EQ(model.current(), 1);
}

// Uses real focus and key clicks, unlike key(), because moving from the field into the list is
// what is being tested.
TEST_F(Sheets, FindResultsAreEnteredAtTheFirstHitFromTheKeyboard) {
    ReaderModel& model = openIssue(issueOf(1).id);
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    model.features().setText(dialogue(5));
    QWidget& h = host();
    ReaderSheets sheets(model, h);
    model.setFindOpen(true);
    ReaderFindSheet* sheet = sheets.find();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->ready(); }));
    // Qt reports a focus widget just for the active window, so the focusWidget() check below
    // depends on the sheet being active first.
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    sheet->field()->setFocus();
    QTest::keyClicks(sheet->field(), u"lantern"_s);
    ASSERT_EQ(sheet->hits().rowCount(), 5);
    // A list view can have a current row that is not selected, and then the user sees no mark on
    // it. Such a row counts as -1 here, the same as no current row.
    const auto currentRow = [sheet] {
        const QModelIndex current = sheet->list()->currentIndex();
        const bool selected = sheet->list()->selectionModel()->isSelected(current);
        return current.isValid() && selected ? current.row() : -1;
    };

    struct Entry {
        const char* name;
        Qt::Key key;
    };
    for (const Entry& entry :
         {Entry{"Down from the field", Qt::Key_Down}, Entry{"Tab into the list", Qt::Key_Tab}}) {
        SCOPED_TRACE(entry.name);
        // Clears both the selection and the current row. Otherwise the second round would start
        // with row 1 left over from the first, and entering at row 0 would not be tested from a
        // fresh list.
        sheet->list()->selectionModel()->clear();
        sheet->field()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(sheet->field(), entry.key);
        EXPECT_EQ(QApplication::focusWidget(), sheet->list());
        EXPECT_EQ(currentRow(), 0) << "the first hit is current and shows it";
        QTest::keyClick(sheet->list(), Qt::Key_Down);
        EXPECT_EQ(currentRow(), 1) << "the next Down is the second hit";
    }
    // Row 1 is current at this point. The five hits are on page 2, so Return closes the sheet and
    // leaves the reader at index 1.
    QTest::keyClick(sheet->list(), Qt::Key_Return);
    test::drainEvents();
    EXPECT_FALSE(model.findOpen());
    EXPECT_EQ(model.current(), 1);
}

TEST_F(Sheets, FindInAnIssueWhoseTextsAreNotReadYet) {
    const demo::DemoComic& comic = *service->catalog().comic(cases::kQueuedTextComic);
    ReaderModel& model = openIssue(comic.issueIds.last());
    QStringList toasts;
    // Connected before the sheet opens, so a toast sent during opening is caught as well.
    QObject::connect(&model, &ReaderModel::toast, [&](const QString& text, bool) { toasts << text; });
    QWidget& h = host();
    ReaderSheets sheets(model, h);
    model.setFindOpen(true);
    ReaderFindSheet* sheet = sheets.find();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->showsProgress());
    ASSERT_TRUE(waitFor([&] { return sheet->ready(); }));
    // ready() and unavailable() hold together here: ready means the wait is over, not that there
    // are texts to search.
    EXPECT_TRUE(sheet->unavailable());
    EXPECT_FALSE(sheet->showsProgress());
    // Long enough to get past the two-letter check, which would otherwise take precedence over the
    // message expected here.
    sheet->field()->setText(u"anything"_s);
    EXPECT_EQ(sheet->message(),
              u"The speech bubbles of this issue haven’t been read yet. Try again in a few minutes."_s);
    // Comparing the whole list also checks that the toast came once and that no other was shown.
    EXPECT_EQ(toasts,
              QStringList{u"Bubble texts for this issue are being prepared. Try again in a few minutes."_s});
}

TEST_F(Sheets, RecapShowsTilesLinesAndGoesOn) {
    ReaderModel& model = openIssue(issueOf(2).id);
    const QString good = model.pages()[0]->url();
    const QString other = model.pages()[1]->url();
    // Four panels with different faults: a good one with a box, a local file address, a good one
    // without a box, and a plain string. The string gets no tile, which leaves three, and the
    // names count "of 3".
    const QJsonObject recap{
        {u"issue"_s, u"4"_s},
        {u"panels"_s, QJsonArray{QJsonObject{{u"image"_s, good}, {u"box"_s, QJsonArray{0, 0, 500, 500}}},
                                 QJsonObject{{u"image"_s, u"file:///etc/passwd"_s}},
                                 QJsonObject{{u"image"_s, other}}, u"not an object"_s}},
        {u"lines"_s, QJsonArray{u"<b>Salt</b> &amp; iron."_s, u"&lt;img src=&quot;x&quot;&gt; stays text"_s}},
    };
    EXPECT_EQ(ReaderRecapSheet::heading(recap), u"Previously, in issue 4…"_s);
    // With no issue in the recap the heading still stands, with the number left blank.
    EXPECT_EQ(ReaderRecapSheet::heading(QJsonObject{}), u"Previously, in issue …"_s);
    auto* sheet = keep(new ReaderRecapSheet(recap, images.get()));
    ASSERT_EQ(sheet->tiles().size(), 3);
    QStringList names;
    for (ReaderRecapTile* tile : sheet->tiles()) {
        EXPECT_TRUE(tile->waiting());
        names << QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name);
    }
    // Each tile is told apart for a screen reader.
    EXPECT_EQ(names, (QStringList{u"Issue 4, panel 1 of 3"_s, u"Issue 4, panel 2 of 3"_s,
                                  u"Issue 4, panel 3 of 3"_s}));
    EXPECT_EQ(ReaderRecapSheet::tileName(QString(), 0, 2), u"Panel 1 of 2"_s);
    QStringList lines;
    for (TextLabel* label : sheet->lineLabels())
        lines << label->text();
    // The second line hides its tag behind entities. It must vanish too, so tags have to be
    // removed from the decoded text; stripping the raw text alone would leave the img tag showing.
    EXPECT_EQ(lines, (QStringList{u"“Salt & iron.”"_s, u"“stays text”"_s}));
    sheet->show();
    // Loading counts as done even though the second tile got no picture, so a refused panel does
    // not hold up the sheet.
    ASSERT_TRUE(waitFor([&] { return sheet->loadingDone(); }));
    EXPECT_FALSE(sheet->tiles()[0]->waiting());
    EXPECT_TRUE(sheet->tiles()[1]->waiting()) << "a local file is refused and its tile keeps waiting";
    EXPECT_FALSE(sheet->tiles()[2]->waiting()) << "the panels after it still load";
    // The first tile shows half the page across and down.
    const QImage first = sheet->tiles()[0]->picture();
    // The box of 500 by 500 is in thousandths of the page. Halving both sides keeps the
    // proportions, so height over width still equals the page's aspect, with a small allowance for
    // rounding to whole pixels.
    EXPECT_NEAR(double(first.height()) / first.width(), model.pages()[0]->aspect(), 0.05);

    bool closed = false;
    QObject::connect(sheet, &QDialog::finished, [&](int) { closed = true; });
    key(sheet, Qt::Key_Return);
    EXPECT_TRUE(closed);
}

TEST_F(Sheets, TagSheetChecksTheNameAndSuggestsTaggedNames) {
    const QStringList cast{u"Mara"_s, u"Amal"_s, u"Ivo"_s, u"Marabel"_s};
    struct Case {
        const char* typed;
        QStringList shown;
    };
    // Suggestions match anywhere in the name, so "ma" finds Amal, and they keep the order of the
    // cast. A name already typed in full is left out: "Mara" offers just Marabel.
    const Case table[] = {
        {"", cast},
        {"ma", {u"Mara"_s, u"Amal"_s, u"Marabel"_s}},
        {"MA", {u"Mara"_s, u"Amal"_s, u"Marabel"_s}},
        {"Mara", {u"Marabel"_s}},
        {"zz", {}},
    };
    for (const Case& c : table)
        EXPECT_EQ(ReaderTagSheet::suggestions(cast, QString::fromUtf8(c.typed)), c.shown) << c.typed;
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << u"Mara "_s + QString::number(i);
    EXPECT_EQ(ReaderTagSheet::suggestions(many, u"mara"_s).size(), 12);
    EXPECT_FALSE(ReaderTagSheet::nameAccepted(u"  a  "_s));
    EXPECT_TRUE(ReaderTagSheet::nameAccepted(u" ab "_s));
    EXPECT_EQ(ReaderTagSheet::noteLine(u"Tags the panel you clicked."_s),
              u"Tags the panel you clicked. Other readers see the name in the comic’s cast."_s);

    ReaderModel& model = openIssue(issueOf(1).id);
    // No tags loaded yet: no chips.
    auto* sheet = keep(new ReaderTagSheet(model, model.tagRequest(2, QPointF(0.9, 0.95))));
    sheet->show();
    EXPECT_EQ(sheet->titleLabel()->text(), u"Tag a character on page 2"_s);
    EXPECT_FALSE(sheet->chipRow()->isVisibleTo(sheet));
    sheet->field()->setText(u" a "_s);
    EXPECT_FALSE(sheet->tagButton()->isEnabled());
    key(sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible()) << "Return does nothing with one letter";

    // With the issue's tags the chips come; one sets the name.
    ASSERT_TRUE(waitFor([&] { return model.text().has_value(); }));
    // Moves the fixture's clock on before waiting for the extras, which hold the cast names the
    // chips are made from.
    clock.advance(1'600);
    ASSERT_TRUE(waitFor([&] { return model.extras().has_value(); }));
    // The field still holds " a ", which would filter the chips. Emptied, it offers the cast
    // unfiltered, cut to the first twelve.
    sheet->field()->clear();
    EXPECT_EQ(sheet->chipTitles(), model.extras()->castNames().mid(0, 12));

    sheet->field()->setText(u"  Wren Halloway  "_s);
    EXPECT_TRUE(sheet->tagButton()->isEnabled());
    bool closed = false;
    QObject::connect(sheet, &QDialog::finished, [&](int) { closed = true; });
    // Holds back the next answer, so that the sheet is seen to close on the key press and not on
    // the reply.
    service->fault(u"character_tag"_s, demo::Fault::delayed(300), 1);
    key(sheet, Qt::Key_Return);
    EXPECT_TRUE(closed) << "closed at once, before the service answers";
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"character_tag"_s) == 1; }));
    const auto sent = service->requests(u"character_tag"_s).first().params;
    // The outer spaces are trimmed before sending, while the space inside the name stays.
    EXPECT_EQ(sent.value(u"name"_s), u"Wren Halloway"_s);
    EXPECT_EQ(sent.value(u"page_no"_s), u"2"_s);
    // The click at 0.9, 0.95 is 900, 950 in thousandths. A box of 250 by 150 centred there would
    // start at 775, 875 and run past 1000; the expected one starts at 750, 850 and ends exactly at
    // the page's edges.
    EXPECT_EQ(sent.value(u"box"_s), u"[750,850,250,150]"_s);
}

// The unchecked choices are drawn in the reader's colours: a ring that shows
// on the dark card, not a black disc.
TEST_F(Sheets, ReportSheetChoicesShowOnTheDarkCard) {
    ReaderModel& model = openIssue(issueOf(1).id);
    auto* sheet = keep(new ReaderReportPageSheet(model, 5));
    sheet->show();
    QRadioButton* unchecked = sheet->option(u"wrong"_s);
    ASSERT_FALSE(unchecked->isChecked());
    // A strip 16 pixels wide at the left of the choice, in the sheet's coordinates because grab()
    // expects those. It is kept narrow to catch the ring and not the label, whose bright text
    // would spoil the measurement.
    const QRect area(unchecked->mapTo(sheet, QPoint(0, 0)), QSize(16, unchecked->height()));
    const QImage shot = sheet->grab(area).toImage();
    // The highest grey value in the strip, on qGray's scale from 0 to 255. A dark disc on the dark
    // card would leave it low, while a visible ring lifts it.
    int brightest = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            brightest = std::max(brightest, qGray(shot.pixel(x, y)));
    }
    EXPECT_GE(brightest, 110) << "the ring of an unchecked choice is nearly invisible";
}

TEST_F(Sheets, ReportSheet) {
    ReaderModel& model = openIssue(issueOf(1).id);
    auto* sheet = keep(new ReaderReportPageSheet(model, 5));
    sheet->show();
    EXPECT_EQ(sheet->question()->text(), u"What’s wrong with page 5?"_s);
    EXPECT_EQ(sheet->reason(), u"broken"_s);
    EXPECT_EQ(sheet->option(u"broken"_s)->text(), u"It doesn't load"_s);
    EXPECT_TRUE(sheet->option(u"broken"_s)->isChecked());
    // Sends the report without touching a choice, so the request must carry the preselected
    // reason.
    key(sheet, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"page_report"_s) == 1; }));
    EXPECT_EQ(service->requests(u"page_report"_s)[0].params.value(u"reason"_s), u"broken"_s);

    auto* quality = keep(new ReaderReportPageSheet(model, 5));
    quality->show();
    quality->option(u"quality"_s)->click();
    // With the answer held back, the hidden sheet on the next check cannot be the result of a
    // reply.
    service->fault(u"page_report"_s, demo::Fault::delayed(300), 1);
    quality->reportButton()->click();
    EXPECT_FALSE(quality->isVisible()) << "closed before the service answers";
    ASSERT_TRUE(waitFor([&] { return requestsOf(u"page_report"_s) == 2; }));
    EXPECT_EQ(service->requests(u"page_report"_s)[1].params.value(u"reason"_s), u"quality"_s);

    auto* escaped = keep(new ReaderReportPageSheet(model, 5));
    escaped->show();
    key(escaped, Qt::Key_Escape);
    EXPECT_FALSE(escaped->isVisible());
    // Gives a request sent by mistake time to reach the service. Counting straight after Escape
    // could miss it; the total must stay at the two reports sent above.
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(requestsOf(u"page_report"_s), 2);
}
