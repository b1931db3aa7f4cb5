// The auto-scroll pill and the end card.
#include "../../support/AccessibilityProbe.h"
#include "ChromeFixture.h"
#include "components/ButtonStyles.h"
#include "components/CoverImage.h"
#include "components/KeyboardNavigation.h"
#include "components/TextLabel.h"
#include "reader/views/chrome/ReaderAutoPill.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderEndCard.h"
#include "service/Prefs.h"

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Gives the pill and card tests a common suite name; models, sign-in, clock and shell come from
// ChromeFixture.
class PillAndCard : public test::ChromeFixture {};

TEST_F(PillAndCard, ThePillSaysWhatRunsAndHowFast) {
    struct Case {
        bool paged;
        int level;
        QString title;
        QString shown;
    };
    // Model levels count from 0 and the pill shows them from 1, so 3 appears as "4" and 9 as "10".
    // Seconds per page appear only in paged mode; the column has a plain title.
    const std::vector<Case> cases{
        {true, 3, u"Auto · 10 s"_s, u"4"_s},
        {true, 9, u"Auto · 4 s"_s, u"10"_s},
        {true, 0, u"Auto · 16 s"_s, u"1"_s},
        {false, 7, u"Auto-scroll"_s, u"8"_s},
    };
    for (const Case& c : cases) {
        // Cleared before the preference is written and the model made, so nothing stored by an
        // earlier row or test carries over.
        QSettings().clear();
        Prefs::setComicPaged(c.paged, 9001);
        ReaderModel& model = makeReader();
        model.applyChapter(madeUp(12), 1);
        model.setSpeed(c.level);
        ReaderAutoPill pill(model);
        EXPECT_EQ(pill.title(), c.title);
        EXPECT_EQ(pill.level(), c.shown);
    }
}

// A screen reader reads the speed as the pill's value, may set it, and hears
// it change.
TEST_F(PillAndCard, ThePillsSpeedIsAnAccessibleValue) {
    Prefs::setComicPaged(true, 9001);
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(12), 1);
    model.setSpeed(3);
    ReaderAutoPill pill(model);
    QAccessibleInterface* a11y = test::accessibleOf(&pill);
    EXPECT_EQ(a11y->role(), QAccessible::SpinBox);
    EXPECT_EQ(a11y->text(QAccessible::Name), u"Auto-scroll speed"_s);
    EXPECT_EQ(a11y->text(QAccessible::Description), u"Auto · 10 s"_s);
    QAccessibleValueInterface* value = a11y->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toInt(), 4);
    // The accessible range is the shown one, 1 to 10, for model speeds 0 to 9.
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), 10);

    // The probe has to exist before the click, as it is asked afterwards whether the change was
    // announced.
    test::AccessibilityProbe probe;
    pill.fasterButton()->click();
    EXPECT_EQ(value->currentValue().toInt(), 5);
    EXPECT_TRUE(probe.sent(&pill, QAccessible::ValueChanged));
    // Setting goes the other way through the same offset: a screen reader's 1 becomes speed 0 in
    // the model.
    value->setCurrentValue(1);
    EXPECT_EQ(model.speed(), 0);
    EXPECT_EQ(a11y->text(QAccessible::Value), u"1"_s);
}

TEST_F(PillAndCard, ThePillStepsTheSpeedStopsAndFades) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(12), 1);
    model.setSpeed(9);
    ReaderAutoPill pill(model);
    // Already at the top, so the step up must stop at 9 and not run past the range or wrap round.
    // The step down then lands on 8.
    pill.fasterButton()->click();
    EXPECT_EQ(model.speed(), 9) << "the top level stays";
    pill.slowerButton()->click();
    EXPECT_EQ(model.speed(), 8);
    EXPECT_EQ(pill.slowerButton()->help(), u"Slower (−)"_s);
    EXPECT_EQ(pill.stopButton()->help(), u"Stop auto-scroll (A)"_s);

    model.setChrome(false);
    // A change of the chrome sets the opacity at once, hence no wait here or after setChrome(true)
    // below. Entering and leaving with the pointer animates it.
    EXPECT_DOUBLE_EQ(pill.opacity(), ReaderAutoPill::kFaded);
    enter(&pill);
    EXPECT_TRUE(model.overControls());
    // The target jumps to 1 straight away while the opacity is still on its way, so the arrival is
    // waited for in real time, with a second to spare.
    EXPECT_DOUBLE_EQ(pill.targetOpacity(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pill.opacity() - 1.0) < 1e-9; }, 1000))
        << "fades in over 0.2 s";
    leave(&pill);
    EXPECT_FALSE(model.overControls());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::abs(pill.opacity() - ReaderAutoPill::kFaded) < 1e-9; }, 1000));
    model.setChrome(true);
    EXPECT_DOUBLE_EQ(pill.opacity(), 1) << "with the chrome";

    ReaderModel& running = openColumn(issueOf(1));
    running.startAuto();
    ReaderAutoPill live(running);
    live.stopButton()->click();
    EXPECT_FALSE(running.autoScroll());
}

TEST(EndCardStatus, StatesWhatTheModelDid) {
    struct Case {
        bool signedIn, features, hasNext;
        QString text;
    };
    // "Marked as read" needs both the sign-in and the feature, and then wins even on the last
    // issue. If either is missing, the text depends on whether there is a next issue.
    const std::vector<Case> cases{
        {true, true, true, u"Marked as read"_s},
        {true, true, false, u"Marked as read"_s},
        {true, false, true, u"End of issue"_s},
        {false, true, true, u"End of issue"_s},
        {false, false, false, u"You’re all caught up on this comic"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReaderEndCard::statusText(c.signedIn, c.features, c.hasNext), c.text)
            << c.signedIn << c.features << c.hasNext;
}

// Lists the button texts in the card's own order, so a comparison checks which buttons are offered
// and how they are arranged.
QStringList titles(const ReaderEndCard& card) {
    QStringList out;
    for (const PillButton* b : card.buttons())
        out << b->text();
    return out;
}

TEST_F(PillAndCard, TheLastIssueSignedOut) {
    ReaderModel& model = makeReader();
    // The second and third arguments are the previous and next issues, and 0 means none. This
    // issue thus offers "Previous issue" but no next button, peek or countdown.
    ChapterPages issue = madeUp(10, 76, 0);
    // With no comments the button reads plain "Discuss", without a count.
    issue.commentCount = 0;
    model.applyChapter(issue, 10);
    ReaderEndCard card(model);
    EXPECT_EQ(card.titleLabel()->text(), u"End of issue 12"_s);
    EXPECT_EQ(card.statusLabel()->text(), u"You’re all caught up on this comic"_s);
    EXPECT_EQ(titles(card),
              (QStringList{u"Back to the comic"_s, u"Previous issue"_s, u"Discuss"_s, u"Stay"_s}));
    EXPECT_TRUE(card.backButton()->style().prominent);
    // isHidden() tells whether the widget itself was hidden. The card is not shown in this test,
    // so isVisible() would be false for every part of it and prove nothing.
    EXPECT_TRUE(card.peek()->isHidden());
    EXPECT_TRUE(card.countdownLabel()->isHidden());
    EXPECT_EQ(card.readingTimeLabel()->text(), Prefs::readingTimeText());
    EXPECT_EQ(card.closeButton()->help(), u"Close (Esc)"_s);

    card.backButton()->click();
    EXPECT_EQ(shell.pushed.size(), 1u);
}

TEST_F(PillAndCard, AMiddleIssueWithItsCountdown) {
    signIn();
    ReaderModel& model = openPaged(firstOfSeries());
    ChapterPages issue = *model.chapter();
    // The card is built before the end is reached and the countdown starts, so it must follow the
    // model's later changes and not just read its state once.
    ReaderEndCard card(model);
    model.reachedEnd(false);
    model.startCountdown(issue.next);
    EXPECT_EQ(card.statusLabel()->text(), u"Marked as read"_s);
    EXPECT_FALSE(card.peek()->isHidden());
    EXPECT_FALSE(card.countdownLabel()->isHidden());
    EXPECT_EQ(card.countdownLabel()->text(), u"Opening in 5…"_s);
    EXPECT_EQ(card.stayButton()->text(), u"Stay here"_s);
    // The button and the peek share this text; it falls back to "Next issue" when the next one has
    // no label.
    const QString next = issue.nextLabel.isEmpty() ? u"Next issue"_s : u"Issue "_s + issue.nextLabel;
    EXPECT_EQ(card.nextButton()->text(), next);
    EXPECT_EQ(card.peekLabel()->text(), next);
    EXPECT_EQ(titles(card).constFirst(), next);
    EXPECT_EQ(titles(card).constLast(), u"Comic page"_s);
    // One second on the fixture's clock takes the countdown from 5 to 4 without any real waiting.
    advance(1'000);
    EXPECT_EQ(card.countdownLabel()->text(), u"Opening in 4…"_s);

    // Staying does three things at once: it stops the countdown, closes the end card in the model
    // and turns the button back from "Stay here" to "Stay".
    card.stayButton()->click();
    EXPECT_EQ(model.countdown(), 0);
    EXPECT_FALSE(model.endCard());
    EXPECT_EQ(card.stayButton()->text(), u"Stay"_s);
}

TEST_F(PillAndCard, LabelsAndCounts) {
    ReaderModel& model = makeReader();
    ChapterPages issue = madeUp(10, 0, 78);
    issue.label.clear();
    issue.commentCount = 12;
    model.applyChapter(issue, 10);
    ReaderEndCard card(model);
    EXPECT_EQ(card.titleLabel()->text(), u"End of the issue"_s);
    EXPECT_EQ(card.nextButton()->text(), u"Next issue"_s) << "a next issue without a label";
    EXPECT_EQ(card.peekLabel()->text(), u"Next issue"_s);
    EXPECT_EQ(card.discussButton()->text(), u"Discuss (12)"_s);
    EXPECT_EQ(card.peekCover()->url(), issue.cover) << "the issue's own cover until the peek arrives";

    issue.downloaded = true; // comments are not offered for a downloaded copy
    // The same issue is applied again to a model that already has a card, so the existing card
    // must update its buttons.
    model.applyChapter(issue, 10);
    EXPECT_TRUE(card.discussButton()->isHidden());
}

TEST_F(PillAndCard, ReturnOpensTheNextIssueAndDiscussOpensComments) {
    ReaderModel& model = openColumn(firstOfSeries());
    QWidget window;
    auto* card = new ReaderEndCard(model, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    model.reachedEnd(false);
    card->discussButton()->click();
    EXPECT_TRUE(model.showComments());
    EXPECT_FALSE(model.endCard());

    const qint64 next = model.chapter()->next;
    // The key is sent to the window and not to the card, and model.endCard() is already false
    // after Discuss. Return must still request the next issue.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(model.requested().chapter, next);
}

TEST_F(PillAndCard, ReturnOpensTheNextIssueWhateverButtonOfTheCardHasTheFocus) {
    installKeyboardNavigation(); // Return presses a focused button elsewhere
    ReaderModel& model = openColumn(firstOfSeries());
    QWidget window;
    auto* card = new ReaderEndCard(model, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    model.reachedEnd(false);
    ASSERT_TRUE(model.endCard());
    // Read before the key press, so the expected id does not depend on what Return does to the
    // model.
    const qint64 next = model.chapter()->next;
    // The focus is put on a button with a different action, going back to the comic. If Return
    // pressed the focused button, the next issue would not be requested.
    card->backButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->backButton(), Qt::Key_Return);
    EXPECT_EQ(model.requested().chapter, next) << "the card's default, not the focused button";
}

TEST_F(PillAndCard, ClickingThePeekOpensTheNextIssue) {
    ReaderModel& model = openColumn(firstOfSeries());
    ReaderEndCard card(model);
    // Showing the card lays it out, which gives the peek its real size; the click is aimed at the
    // centre of that.
    card.show();
    model.reachedEnd(false);
    QTest::mouseClick(card.peek(), Qt::LeftButton, {}, card.peek()->rect().center());
    EXPECT_EQ(model.requested().chapter, model.chapter()->next);
}

} // namespace
