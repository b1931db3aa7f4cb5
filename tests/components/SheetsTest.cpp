/*
 * Shows comment rows, dialogs and toasts as live widgets, drives them with clicks, keys and
 * timers, and checks what the user would see and which callbacks ran. Answers and signals are
 * collected in lists or counters (PromptRun for the text prompt, ToastFixture for toasts), so a
 * test can tell one answer from two or from none. Widgets are shown before their visibility or
 * focus is checked, because both mean little on a hidden one. The accessibility tests ask Qt for
 * the names and descriptions that a screen reader gets.
 */
#include "../support/TestSupport.h"
#include "components/AccessibleToolTips.h"
#include "components/ButtonStyles.h"
#include "components/CommentRow.h"
#include "components/ConfirmSheet.h"
#include "components/Palette.h"
#include "components/SheetFrame.h"
#include "components/TextLabel.h"
#include "components/TextPromptSheet.h"
#include "components/ToastOverlay.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

// The body carries markup on purpose, so that a test can tell plain display from rendered HTML.
// The two flags choose the cover: spoiler alone, ahead alone, both, or neither for a row that
// starts uncovered.
CommentItem comment(bool spoiler, bool ahead, const QString& label = u"4"_s) {
    CommentItem item;
    item.id = 7;
    item.name = u"Mara"_s;
    item.body = u"That last panel <b>hit</b> hard."_s;
    item.spoiler = spoiler;
    item.ahead = ahead;
    item.issueLabel = label;
    item.created = u"2024-01-01 10:00:00"_s;
    return item;
}

} // namespace

TEST(CommentRowText, InitialsAndCoverTexts) {
    struct Initial {
        QString name, initial;
    };
    // Leading blanks are skipped, and a name with nothing else gives "?". The last two cases hold
    // the same accented letter in two forms: as one code point, and as "e" followed by the
    // combining accent U+0301. The second must keep both, so taking just the first QChar would
    // lose the accent.
    for (const Initial& c :
         {Initial{u"mara"_s, u"M"_s}, Initial{u"   "_s, u"?"_s}, Initial{QString(), u"?"_s},
          Initial{u" \u00e9lodie"_s, u"\u00c9"_s}, Initial{u"\te\u0301mile"_s, u"E\u0301"_s}}) {
        EXPECT_EQ(CommentRow::initial(c.name), c.initial) << c.name.toStdString();
    }

    EXPECT_EQ(CommentRow::coverText(comment(true, false)), u"Spoiler. Click to reveal."_s);
    // Ahead wins over the spoiler mark.
    EXPECT_EQ(CommentRow::coverText(comment(true, true)),
              u"About issue 4, which you haven\u2019t read yet. Click to show anyway."_s);
    // An empty label leaves a space before the comma.
    EXPECT_EQ(CommentRow::coverText(comment(false, true, QString())),
              u"About issue , which you haven\u2019t read yet. Click to show anyway."_s);
    // The replacement runs over the whole text, the label too.
    EXPECT_EQ(CommentRow::coverText(comment(false, true, u"Tap 2"_s)),
              u"About issue Click 2, which you haven\u2019t read yet. Click to show anyway."_s);
}

TEST(CommentRowText, OutsideNameAndLabelKeepTheirOwnDirection) {
    // A right-to-left override before "evil.exe" would draw it "exe.live".
    CommentItem item = comment(false, false, u"\u202e7"_s);
    item.name = u"\u202eevil.exe"_s;
    CommentRow row(item);
    EXPECT_EQ(row.nameLabel()->text(), bidiIsolated(item.name));
    // The label ends the meta line, after our own words, and the whole line is then searched for
    // U+202E. Both checks hold together only if bidiIsolated() takes the override out as well as
    // isolating what remains.
    EXPECT_TRUE(row.metaLabel()->text().endsWith(u" · Issue "_s + bidiIsolated(item.issueLabel)));
    EXPECT_FALSE(row.metaLabel()->text().contains(QChar(0x202E)));
}

TEST(CommentRowCover, ClickUncoversOnlyThatRow) {
    CommentRow first(comment(true, false));
    CommentRow second(comment(false, true));
    CommentRow plain(comment(false, false));
    // isVisible() is false for a widget whose window was not shown, so without this the checks on
    // the body labels would say nothing about the cover.
    for (CommentRow* row : {&first, &second, &plain})
        row->show();
    EXPECT_TRUE(first.isCovered());
    EXPECT_TRUE(second.isCovered());
    EXPECT_FALSE(plain.isCovered());
    EXPECT_FALSE(first.bodyLabel()->isVisible());
    EXPECT_TRUE(plain.bodyLabel()->isVisible());

    // A real mouse click at the button's centre, not a call to click(). The cover is state of the
    // single row: first opens while second stays covered.
    QTest::mouseClick(first.coverButton(), Qt::LeftButton, {}, first.coverButton()->rect().center());
    EXPECT_FALSE(first.isCovered());
    EXPECT_TRUE(first.bodyLabel()->isVisible());
    EXPECT_FALSE(first.coverButton()->isVisible());
    EXPECT_TRUE(second.isCovered());

    // The body is outside text: shown as it stands, never as markup.
    EXPECT_EQ(first.bodyLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(first.bodyLabel()->text(), u"That last panel <b>hit</b> hard."_s);
}

TEST(CommentRowCover, RevealShowsAll) {
    // The second constructor argument lifts the cover from the start: the same spoiler comment is
    // open with it and covered without it.
    CommentRow revealed(comment(true, false), true);
    CommentRow covered(comment(true, false));
    EXPECT_FALSE(revealed.isCovered());
    EXPECT_TRUE(covered.isCovered());
}

TEST(CommentRowReport, ButtonFollowsTheReportedState) {
    // A row built without a report callback has no report button, and reportButton() then returns
    // null.
    CommentRow silent(comment(false, false));
    EXPECT_EQ(silent.reportButton(), nullptr);

    int reports = 0;
    CommentRow row(
        comment(false, false), false, [&] { ++reports; }, false);
    row.show();
    ASSERT_NE(row.reportButton(), nullptr);
    EXPECT_EQ(row.reportButton()->symbol(), u"flag"_s);
    EXPECT_EQ(row.reportButton()->toolTip(), u"Report comment"_s);
    row.reportButton()->click();
    EXPECT_EQ(reports, 1);

    row.setReported(true);
    EXPECT_EQ(row.reportButton()->symbol(), u"flag.fill"_s);
    EXPECT_EQ(row.reportButton()->toolTip(), u"Reported"_s);
    EXPECT_FALSE(row.reportButton()->isEnabled());
    // QAbstractButton::click() does nothing on a disabled button, so the count stays at 1 and a
    // reported comment cannot be reported again from this row.
    row.reportButton()->click();
    EXPECT_EQ(reports, 1);
}

namespace {

// Collects the answers of prompts. The done callback keeps a pointer to this object, so a
// PromptRun must stay in place and outlive the sheets made from it; the tests declare it before
// them. One run may serve several sheets, whose answers then land in one list in the order they
// were given.
struct PromptRun {
    QStringList received;
    TextPrompt prompt(const QString& initial, const QString& message = {}) {
        TextPrompt p;
        p.title = u"Go to page"_s;
        p.placeholder = u"Page number"_s;
        p.initial = initial;
        p.message = message;
        p.ok = u"Go"_s;
        p.done = [this](const QString& text) { received << text; };
        return p;
    }
};

} // namespace

// Each way of closing gets a fresh sheet and a fresh counter. The count is 1 for the two ways that
// go through the destructive button and 0 for the other four, and it must still hold after one
// more press on that button.
TEST(ConfirmSheetChoices, OnlyTheDestructiveButtonRunsAndOnlyOnce) {
    struct Case {
        const char* way;
        std::function<void(ConfirmSheet&)> close;
        int runs;
    };
    const Case cases[] = {
        {"the destructive button", [](ConfirmSheet& s) { s.actionButton()->click(); }, 1},
        {"Return on it",
         [](ConfirmSheet& s) {
             // The key goes to the sheet, not to a button, so the button with the focus decides
             // what Return does. Without this line the case would be the same as the later one
             // where Cancel has the focus and nothing runs.
             s.actionButton()->setFocus();
             QTest::keyClick(&s, Qt::Key_Return);
         },
         1},
        {"Cancel", [](ConfirmSheet& s) { s.cancelButton()->click(); }, 0},
        {"Return on Cancel, where the focus starts",
         [](ConfirmSheet& s) { QTest::keyClick(&s, Qt::Key_Return); }, 0},
        {"Esc", [](ConfirmSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }, 0},
        {"closing the sheet", [](ConfirmSheet& s) { s.close(); }, 0},
    };
    QWidget window;
    window.resize(700, 500);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        int runs = 0;
        // A QPointer, because the sheet deletes itself after closing and the pointer then turns
        // null. The callback refers to this turn's runs, which is one more reason to wait for the
        // deletion before the turn ends.
        QPointer<ConfirmSheet> sheet = ConfirmSheet::present(
            {u"Remove all downloads?"_s, u"Reading progress is kept."_s, u"Remove"_s, [&runs] { ++runs; }},
            &window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.data()));
        // focusWidget() names the child that would get the keys, whether or not the window system
        // has made the sheet active; hasFocus() would depend on that.
        EXPECT_EQ(sheet->focusWidget(), sheet->cancelButton());
        c.close(*sheet);
        // The deletion waits for the event loop, so the closed sheet can still be used here. If it
        // did not remember that it was answered, this press would raise the count to 2 in the
        // first two cases and to 1 in the others.
        sheet->actionButton()->click(); // a second press on a closing sheet
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }));
    }
}

TEST(ConfirmSheetLook, TheSheetsOwnLookWithTheTitleShownWhole) {
    QWidget window;
    window.resize(700, 500);
    window.show();
    // Too long for one line of the sheet, so the checks below can tell wrapping from cutting: at
    // its real width the title is not elided and takes more than one line.
    const QString title = u"Clear reading history on this computer and every other one you own?"_s;
    QPointer<ConfirmSheet> sheet =
        ConfirmSheet::present({title, u"One sentence."_s, u"Clear"_s, {}}, &window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.data()));
    EXPECT_EQ(sheet->windowTitle(), title);
    EXPECT_EQ(sheet->titleLabel()->text(), title);
    EXPECT_FALSE(sheet->titleLabel()->isElided(sheet->titleLabel()->width()));
    EXPECT_GT(sheet->titleLabel()->linesForWidth(sheet->titleLabel()->width()).size(), 1);
    EXPECT_TRUE(sheet->findChild<SheetFrame*>()) << "the look every sheet of ours shares";
    EXPECT_TRUE(sheet->isModal());
    // One destructive button beside Cancel, no stock buttons.
    const auto buttons = sheet->findChildren<QAbstractButton*>();
    // findChildren() searches every level below the sheet, so a stock button box nested inside the
    // frame would push the count above 2.
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_EQ(sheet->actionButton()->text(), u"Clear"_s);
    EXPECT_TRUE(sheet->actionButton()->style().destructive);
    EXPECT_FALSE(sheet->cancelButton()->style().destructive);
    EXPECT_EQ(sheet->accessibleName(), title);
    sheet->reject();
}

TEST(TextPromptSheetInput, TrimsAndRefusesEmptyText) {
    struct Case {
        QString typed;
        bool enabled;
        QStringList received;
    };
    // Text is trimmed only on its way out: the field still holds "  42\t" while the answer is
    // "42". The no-break space U+00A0 and the ideographic space U+3000 count as blanks too, so the
    // 7 between them comes out alone. With nothing but blanks the confirm button is disabled.
    for (const Case& c :
         {Case{u"12"_s, true, {u"12"_s}}, Case{u"   "_s, false, {}}, Case{u"  42\t"_s, true, {u"42"_s}},
          Case{u"\u00a07\u3000"_s, true, {u"7"_s}}, Case{QString(), false, {}}}) {
        SCOPED_TRACE(c.typed.toStdString());
        PromptRun run;
        TextPromptSheet sheet(run.prompt(c.typed));
        sheet.show();
        EXPECT_EQ(sheet.field()->text(), c.typed);
        EXPECT_EQ(sheet.okButton()->isEnabled(), c.enabled);
        // Return in the field follows the same rule as the button. Blank text gives no answer and
        // leaves the sheet open, so the sheet is visible exactly when nothing was received.
        QTest::keyClick(sheet.field(), Qt::Key_Return);
        EXPECT_EQ(run.received, c.received);
        EXPECT_EQ(sheet.isVisible(), c.received.isEmpty());
        // Called at most once.
        sheet.submit();
        // The direct submit() adds nothing in either case: after an answer the sheet is done, and
        // blank text is refused without the disabled button's help. The size stays at 1 or 0.
        EXPECT_EQ(run.received.size(), c.received.size());
    }
}

TEST(TextPromptSheetInput, ReturnOnTheConfirmButtonConfirms) {
    PromptRun run;
    TextPromptSheet sheet(run.prompt(u" 9 "_s));
    sheet.show();
    // hasFocus() is true only inside the active window, and show() alone does not promise that the
    // sheet is the active one.
    QApplication::setActiveWindow(&sheet);
    sheet.okButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(sheet.okButton()->hasFocus());
    QTest::keyClick(sheet.okButton(), Qt::Key_Return);
    EXPECT_EQ(run.received, QStringList{u"9"_s});
    EXPECT_FALSE(sheet.isVisible());

    // Enter on the keypad too; empty text still does nothing.
    TextPromptSheet keypad(run.prompt(u"3"_s));
    keypad.show();
    QTest::keyClick(keypad.okButton(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(run.received, (QStringList{u"9"_s, u"3"_s}));
    TextPromptSheet empty(run.prompt(u"  "_s));
    empty.show();
    // Return on Cancel does not cancel this sheet, unlike the confirm sheet: it stays open with
    // its blank text, and the list keeps the two earlier answers.
    QTest::keyClick(empty.cancelButton(), Qt::Key_Return);
    EXPECT_TRUE(empty.isVisible());
    EXPECT_EQ(run.received.size(), 2);
}

// The field holds "5", an answer that could be sent, so the empty list shows that neither way out
// submits it.
TEST(TextPromptSheetInput, EscAndCancelCloseWithoutAnswer) {
    PromptRun run;
    TextPromptSheet sheet(run.prompt(u"5"_s));
    sheet.show();
    QTest::keyClick(sheet.field(), Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);

    TextPromptSheet other(run.prompt(u"5"_s));
    other.show();
    other.cancelButton()->click();
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(run.received.isEmpty());
}

TEST(TextPromptSheetInput, EmptyMessageLeavesNoLine) {
    PromptRun run;
    TextPromptSheet without(run.prompt({}));
    TextPromptSheet with(run.prompt({}, u"Pages 1 to 20."_s));
    without.show();
    with.show();
    EXPECT_FALSE(without.messageLabel()->isVisible());
    EXPECT_TRUE(with.messageLabel()->isVisible());
    // A Qt layout gives a hidden label no room, so the sheet without a message must ask for less
    // height and not leave a gap.
    EXPECT_LT(without.sizeHint().height(), with.sizeHint().height());
    EXPECT_EQ(with.width(), 400);
}

namespace {

// Gives each test a shown host of 900 by 600 with an overlay on it, and records the ids from both
// signals in the order they come. The host is the overlay's parent and deletes it, so the raw
// pointer needs no cleanup.
class ToastFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(900, 600);
        host.show();
        overlay = new ToastOverlay(&host);
        // 120 ms for a plain toast and 300 ms for one with an action, so a test can sit through a
        // real timeout. Tests that compare remaining time or wait for the animation set longer
        // ones.
        overlay->setDurations(120, 300);
        QObject::connect(overlay, &ToastOverlay::clearRequested, &host,
                         [this](quint64 id) { cleared << id; });
        QObject::connect(overlay, &ToastOverlay::actionRequested, &host,
                         [this](quint64 id) { actions << id; });
    }
    QWidget host;
    ToastOverlay* overlay = nullptr;
    QList<quint64> cleared;
    QList<quint64> actions;
};

} // namespace

TEST_F(ToastFixture, PlainToastsStayThreeAndAHalfSecondsActionToastsSeven) {
    // A second overlay, because SetUp() has shortened the times of the fixture's own. Being local,
    // it is destroyed before its parent, which then no longer has it as a child to delete.
    ToastOverlay defaults(&host);
    defaults.showToast(1, u"Link copied"_s, std::nullopt, false);
    EXPECT_EQ(defaults.timerIntervalMs(), 3500);
    defaults.showToast(2, u"Sign in to bookmark comics."_s, u"Sign In"_s, false);
    EXPECT_EQ(defaults.timerIntervalMs(), 7000);
}

// A toast about outside text is read without the marks that isolate it.
TEST_F(ToastFixture, AToastReadsWithoutIsolationMarks) {
    overlay->showToast(1, u"Bookmarked "_s + bidiIsolated(u"Static Bloom"), std::nullopt, false);
    QAccessibleInterface* toast = QAccessible::queryAccessibleInterface(overlay);
    EXPECT_EQ(toast->role(), QAccessible::AlertMessage);
    EXPECT_EQ(toast->text(QAccessible::Name), u"Bookmarked Static Bloom"_s);
}

TEST_F(ToastFixture, TimerClearsTheToastItWasStartedFor) {
    overlay->showToast(1, u"Link copied"_s, std::nullopt, false);
    EXPECT_EQ(overlay->shownId(), 1u);
    // isVisibleTo() asks whether the button would show if the overlay did, so the answer does not
    // depend on how far the overlay has come in.
    EXPECT_FALSE(overlay->actionButton()->isVisibleTo(overlay));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cleared.isEmpty(); }, 5000));
    EXPECT_EQ(cleared, QList<quint64>{1});
    EXPECT_FALSE(overlay->shownId());
    // Clearing and hiding are separate steps: shownId() is already empty here, while the overlay
    // may need more time before it is hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 5000));
}

TEST_F(ToastFixture, ReplacementKeepsItsOwnFullTime) {
    overlay->setDurations(3500, 7000);
    overlay->showToast(1, u"First"_s, std::nullopt, false);
    test::spin(60); // time on the first toast's clock, so a restart shows
    overlay->showToast(2, u"Second"_s, std::nullopt, false);
    EXPECT_EQ(overlay->textLabel()->text(), u"Second"_s);
    // Had the first toast's clock run on, about 3500 - 60 = 3440 ms would be left, below the
    // bound. A restarted one is still close to 3500.
    EXPECT_GT(overlay->timerRemainingMs(), 3450); // started anew
    // The first toast's timer, waking late, changes nothing.
    overlay->expireToast(1);
    // The list is empty for two reasons: expireToast() ignores an id that is not the one shown,
    // and replacing toast 1 with toast 2 asked for no clearing either.
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(overlay->shownId(), 2u);
    overlay->expireToast(2);
    EXPECT_EQ(cleared, QList<quint64>{2});

    // The same id again only updates the text; its timer runs on.
    overlay->showToast(3, u"Third"_s, std::nullopt, false);
    test::spin(150); // time on its clock, which must not start again
    overlay->showToast(3, u"Third, edited"_s, std::nullopt, false);
    // After 150 ms about 3350 are left, below the bound of 3400; a restart would have put the
    // clock back near 3500.
    EXPECT_LT(overlay->timerRemainingMs(), 3400);
    EXPECT_EQ(overlay->textLabel()->text(), u"Third, edited"_s);
}

TEST_F(ToastFixture, CloseAndActionButtons) {
    overlay->showToast(5, u"Saved"_s, std::nullopt, false);
    overlay->closeButton()->click();
    EXPECT_EQ(cleared, QList<quint64>{5});
    EXPECT_FALSE(overlay->shownId());
    // Its timer, if still armed, finds nothing to do.
    ASSERT_TRUE(
        test::waitUntil([&] { return overlay->timerIntervalMs() == 0; }, "the toast's timer to be done"));
    EXPECT_EQ(cleared, QList<quint64>{5});

    overlay->showToast(6, u"Sign in to bookmark comics."_s, u"Sign In"_s, false);
    EXPECT_TRUE(overlay->actionButton()->isVisibleTo(overlay));
    EXPECT_EQ(overlay->actionButton()->text(), u"Sign In"_s);
    // The action button does two things: it clears the toast like the close button does, and it
    // reports the same id through actionRequested. Toast 5 was only closed, so it is missing from
    // actions.
    overlay->actionButton()->click();
    EXPECT_EQ(cleared, (QList<quint64>{5, 6}));
    EXPECT_EQ(actions, QList<quint64>{6});
}

TEST_F(ToastFixture, ErrorLookAndPlacement) {
    applyAppearance(u"light"_s);
    // Both times are longer than the 3000 ms allowed for the animation below, so the toast cannot
    // expire while its place is being measured.
    overlay->setDurations(5000, 5000);
    overlay->showToast(8, u"The service could not be reached."_s, std::nullopt, true);
    EXPECT_EQ(overlay->iconSymbol(), u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(overlay->iconColor(), Palette::danger());
    // rgb() leaves the alpha out, so colour and opacity are compared apart. The tolerance allows
    // for rounding in the stored alpha.
    EXPECT_EQ(overlay->borderColor().rgb(), Palette::danger().rgb());
    EXPECT_NEAR(overlay->borderColor().alphaF(), 0.6, 0.01);

    overlay->showToast(9, u"Bookmarked"_s, std::nullopt, false);
    EXPECT_EQ(overlay->iconSymbol(), u"checkmark.circle.fill"_s);
    EXPECT_EQ(overlay->iconColor(), Palette::accent());
    EXPECT_EQ(overlay->borderColor(), Palette::line());
    // Let it come in; a busy machine may take longer than its animation.
    EXPECT_TRUE(test::waitUntil([&] { return overlay->cardRect().bottom() + 1 == host.height() - 22; },
                                "the toast to come in", 3000));
    // The card is 560 wide and centred in 900, so it starts at 170, and 170 + 280 = 450.
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: the lower edge lies at
    // 600 - 22 = 578.
    const QRect card = overlay->cardRect();
    EXPECT_EQ(card.width(), 560);
    EXPECT_EQ(card.x() + card.width() / 2, host.width() / 2);
    EXPECT_EQ(card.bottom() + 1, host.height() - 22);

    host.resize(400, 600); // narrow windows keep 20 at the sides
    // 400 - 2 * 20 = 360. The width is read straight after the resize, so the card has to follow
    // its host without a new toast.
    EXPECT_EQ(overlay->cardRect().width(), 360);
    applyAppearance(u"dark"_s);
}

TEST_F(ToastFixture, ALongMessageIsCutBeforeItIsLaidOut) {
    // A service error of 100 KB once froze the window while it was laid out.
    const QString huge = QString(u"Something went wrong on the server side. "_s).repeated(2500);
    // 41 characters repeated 2500 times make 102,500. Two cuts follow one another: the text is
    // shortened to kMaxMessageChars with the ellipsis counted in, and the lines made from it are
    // limited to kMaxLines, the last with an ellipsis at its end.
    overlay->showToast(12, huge, std::nullopt, true);
    const QString shown = overlay->textLabel()->text();
    EXPECT_EQ(shown.size(), kMaxMessageChars);
    EXPECT_TRUE(shown.endsWith(u'\u2026'));
    // Without its last character, the ellipsis, the shown text must be an unchanged beginning of
    // the message.
    EXPECT_TRUE(huge.startsWith(shown.chopped(1)));
    const QStringList lines = overlay->textLabel()->linesForWidth(overlay->textLabel()->width());
    EXPECT_EQ(lines.size(), ToastOverlay::kMaxLines);
    EXPECT_TRUE(lines.back().endsWith(u'\u2026'));
    EXPECT_LE(overlay->cardRect().height(), 200);

    // A short one is shown whole.
    overlay->showToast(13, u"Saved to Library"_s, std::nullopt, false);
    EXPECT_EQ(overlay->textLabel()->text(), u"Saved to Library"_s);
}

namespace {

// An object without an accessible interface gives an empty name, so a comparison fails instead of
// reading through null.
QString accessibleName(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

// A label's name is its text and follows setText(), markup characters included. An icon button
// shows no words, so its name has to be given and must change with its state, as the report
// button's does.
TEST(ComponentNames, TextsAndIconButtonsHaveNames) {
    TextLabel label(u"Popular this week"_s, Palette::font(18, QFont::Bold), Palette::Role::ink);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Name), u"Popular this week"_s);
    label.setText(u"Kept <b>as</b> typed"_s);
    EXPECT_EQ(accessibleName(&label), u"Kept <b>as</b> typed"_s);

    QWidget host;
    ToastOverlay toast(&host);
    EXPECT_EQ(accessibleName(toast.closeButton()), u"Close"_s);

    CommentRow row(
        comment(false, false), false, [] {}, false);
    EXPECT_EQ(accessibleName(row.reportButton()), u"Report comment"_s);
    row.setReported(true);
    EXPECT_EQ(accessibleName(row.reportButton()), u"Reported"_s);
}

TEST_F(ToastFixture, AToastReadsAsAnAlertWithItsText) {
    overlay->showToast(11, u"Link copied"_s, std::nullopt, false);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(overlay);
    ASSERT_NE(iface, nullptr);
    // Screen readers speak an alert when it shows, wherever the focus is.
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name), u"Link copied"_s);
    EXPECT_EQ(accessibleName(overlay->textLabel()), u"Link copied"_s);
    // The same overlay is used again, so its name has to come from the toast now shown and not
    // from the first one.
    overlay->showToast(12, u"Could not save"_s, std::nullopt, true);
    EXPECT_EQ(accessibleName(overlay), u"Could not save"_s);
}

// An escaped tool tip is read as plain text; a description set on purpose
// stays, and a plain tool tip is left to Qt.
TEST(AccessibleToolTips, RichToolTipsReadAsPlainDescriptions) {
    installPlainToolTipDescriptions();
    const auto description = [](QWidget& w) {
        return QAccessible::queryAccessibleInterface(&w)->text(QAccessible::Description);
    };
    QWidget tipped;
    // plainToolTip() escapes the ampersand and the angle brackets, so its raw result does not read
    // as typed. The description must give both back and drop the isolation marks around the name.
    tipped.setToolTip(plainToolTip(u"Salt & "_s + bidiIsolated(u"<b>Lantern</b>")));
    EXPECT_EQ(description(tipped), u"Salt & <b>Lantern</b>"_s);
    tipped.setToolTip(u"Plain help"_s);
    EXPECT_EQ(description(tipped), u"Plain help"_s);

    QWidget described;
    described.setAccessibleDescription(u"Our own words"_s);
    described.setToolTip(plainToolTip(u"Salt & Lantern"_s));
    EXPECT_EQ(description(described), u"Our own words"_s);
}
