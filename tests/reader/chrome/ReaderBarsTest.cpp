// The top bar and the control bar: what they show for the model's state
// and what their controls call.
#include "../../support/AccessibilityProbe.h"
#include "ChromeFixture.h"
#include "components/SegmentedPicker.h"
#include "components/TextLabel.h"
#include "components/TextPromptSheet.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderControlBar.h"
#include "reader/views/chrome/ReaderPromptPresenter.h"
#include "reader/views/chrome/ReaderTopBar.h"
#include "service/TextFunctions.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

class Bars : public test::ChromeFixture {};

// The bars are built but never shown in these tests, and isVisible() would be false for every
// child. isHidden() tells whether the control itself was hidden.
bool shown(const QWidget* w) {
    return !w->isHidden();
}

TEST_F(Bars, TopBarBeforeAnIssueIsIn) {
    ReaderModel& model = makeReader();
    // The test does not wait for the answer, so the bar is built while the issue is still opening.
    model.start(ReaderRequest{1, firstOfSeries().id, 1, -1});
    ReaderTopBar bar(model);
    EXPECT_EQ(bar.titleLabel()->text(), u"Ludora"_s);
    EXPECT_EQ(bar.subtitleLabel()->text(), u"Opening…"_s);
    EXPECT_TRUE(bar.titleHelp().isEmpty());
    EXPECT_TRUE(bar.titleBlock()->toolTip().isEmpty());
    // The type is spelled out because the controls are of different classes, from which the list's
    // element type could not be deduced.
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             bar.modeSwitch(), bar.findButton(), bar.railButton(), bar.commentsButton(), bar.settingsButton(),
             bar.fullScreenButton()})
        EXPECT_FALSE(shown(w)) << w->accessibleName().toStdString();
    EXPECT_EQ(bar.backButton()->help(), u"Back (Esc)"_s);
    bar.backButton()->click();
    EXPECT_EQ(shell.closes, 1) << "back closes while the issue is still opening";
    // Back does more than close the window: the model is stopped as well.
    EXPECT_FALSE(model.started());
}

TEST_F(Bars, TopBarWithAnIssue) {
    ReaderModel& model = makeReader();
    ChapterPages issue = madeUp(20);
    // With no label the help text has to fall back on the issue's title, as checked below.
    issue.label.clear();
    issue.commentCount = 0;
    // Qt shows a tool tip that looks like markup as rich text, so a title with tags and an
    // ampersand shows whether it is escaped. The label itself must still read exactly as the
    // service sent it.
    issue.comicTitle = u"<b>Harbour</b> & Co"_s;
    model.applyChapter(issue, 1);
    ReaderTopBar bar(model);
    EXPECT_EQ(bar.titleLabel()->text(), issue.comicTitle);
    // Within our line the service's text keeps its own direction.
    EXPECT_EQ(bar.titleHelp(),
              bidiIsolated(issue.comicTitle) + u" · "_s + bidiIsolated(u"The Lighthouse Keeper"_s))
        << "no label: the title";
    EXPECT_FALSE(bar.titleBlock()->toolTip().contains(u"<b>"_s)) << "service text is never markup";
    EXPECT_TRUE(shown(bar.modeSwitch()));
    EXPECT_EQ(bar.modeSwitch()->width(), 128);

    // Kept to compare with the width once there is a count to show.
    const int plainWidth = bar.commentsButton()->sizeHint().width();
    EXPECT_EQ(plainWidth, 38) << "no count: the symbol alone";
    issue.commentCount = 12;
    // The same bar stays in place while its model gets the issue again, so the bar has to follow
    // the change without being rebuilt.
    model.applyChapter(issue, 1);
    EXPECT_EQ(bar.commentsButton()->label(), u"12"_s);
    EXPECT_GT(bar.commentsButton()->sizeHint().width(), plainWidth);

    EXPECT_EQ(bar.railButton()->symbol(), u"sidebar.left"_s);
    EXPECT_TRUE(bar.railButton()->isOn());
    bar.railButton()->click();
    EXPECT_FALSE(model.showRail());
    EXPECT_FALSE(bar.railButton()->isOn());

    EXPECT_EQ(bar.fullScreenButton()->help(), u"Full screen (F)"_s);
    // Tells the model what the window did, without a click on the button. Help and symbol follow
    // the window's real state, however it was reached.
    model.windowFullScreenChanged(true);
    EXPECT_EQ(bar.fullScreenButton()->help(), u"Exit full screen (F)"_s);
    EXPECT_EQ(bar.fullScreenButton()->symbol(), u"arrow.down.right.and.arrow.up.left"_s);

    bar.settingsButton()->click();
    EXPECT_TRUE(model.settingsOpen());
    EXPECT_TRUE(bar.settingsButton()->isOn());
    bar.commentsButton()->click();
    EXPECT_TRUE(model.showComments());

    // "Pages" calls the model; the switch then shows what it became.
    bar.modeSwitch()->segment(1)->click();
    EXPECT_TRUE(model.paged());
    EXPECT_EQ(bar.modeSwitch()->current(), 1);
}

// A screen reader hears the bar's show/hide buttons as toggles, pressed
// while what they show is on, and the Comments button with its count.
TEST_F(Bars, TopBarTogglesTellTheirStateAndTheCommentsCount) {
    ReaderModel& model = makeReader();
    ChapterPages issue = madeUp(20);
    issue.commentCount = 0;
    model.applyChapter(issue, 1);
    ReaderTopBar bar(model);
    // Both helpers ask the accessible object anew at each call, so they show the state of that
    // moment and not one kept from before a click.
    const auto state = [](QWidget* w) { return test::accessibleOf(w)->state(); };
    const auto name = [](QWidget* w) { return test::accessibleOf(w)->text(QAccessible::Name); };
    for (ReaderChromeButton* b : {bar.railButton(), bar.commentsButton(), bar.settingsButton()}) {
        EXPECT_TRUE(state(b).checkable) << b->help().toStdString();
        EXPECT_EQ(bool(state(b).checked), b->isOn()) << b->help().toStdString();
    }
    // Back is a plain action with no on or off, so it must not be announced as a toggle.
    EXPECT_FALSE(state(bar.backButton()).checkable);
    EXPECT_EQ(name(bar.commentsButton()), u"Comments (C)"_s);

    // Made before the click, so that it is there to catch the notice the click sends.
    test::AccessibilityProbe probe;
    ASSERT_TRUE(bar.railButton()->isOn());
    bar.railButton()->click();
    EXPECT_FALSE(state(bar.railButton()).checked);
    // The function picks the one flag that must be reported as changed. A button that changed its
    // state silently would pass the check above but fail here.
    EXPECT_TRUE(
        probe.stateChanged(bar.railButton(), [](const QAccessible::State& s) { return bool(s.checked); }));
    bar.commentsButton()->click();
    EXPECT_TRUE(state(bar.commentsButton()).checked);

    struct Case {
        qint64 count;
        QString name;
    };
    // The order matters on the one button: 12 brings in the plural, 1 the singular, and 0 must
    // take the count out of the name again.
    for (const Case& c : {Case{12, u"Comments (C), 12 comments"_s}, Case{1, u"Comments (C), 1 comment"_s},
                          Case{0, u"Comments (C)"_s}}) {
        issue.commentCount = c.count;
        model.applyChapter(issue, 1);
        EXPECT_EQ(name(bar.commentsButton()), c.name) << c.count;
    }
}

// The go-to-page field is named for what it asks; the range stays its hint.
TEST_F(Bars, TheGoToPageFieldIsNamedForWhatItAsks) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(22), 7);
    // The sheet needs a widget to sit on, and this one is shown so that the sheet can really open.
    QWidget host;
    host.resize(600, 400);
    host.show();
    ReaderPromptPresenter prompts(model, &host);
    model.askGoToPage();
    // The sheet does not have to be there as soon as the model asks; until it opens, sheet() is
    // null.
    ASSERT_TRUE(waitFor([&] { return prompts.sheet() != nullptr; }));
    QLineEdit* field = prompts.sheet()->field();
    EXPECT_EQ(field->placeholderText(), u"1–22"_s);
    QAccessibleInterface* a11y = test::accessibleOf(field);
    EXPECT_EQ(a11y->text(QAccessible::Name), u"Page number"_s);
    EXPECT_EQ(a11y->text(QAccessible::Description), u"1–22"_s);
    // Closes the sheet while the presenter, its host and the model all still exist.
    prompts.sheet()->reject();
}

TEST_F(Bars, TheRailSymbolFollowsWhereItIs) {
    // Stored before the model is made, because that is when the settings are read; the bar then
    // takes its symbol from the model.
    QSettings().setValue(QString::fromLatin1(ReaderSettings::kRailBottom), true);
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(3), 1);
    ReaderTopBar bar(model);
    EXPECT_EQ(bar.railButton()->symbol(), u"rectangle.bottomthird.inset.filled"_s);
}

TEST_F(Bars, ControlBarButtons) {
    ReaderModel& model = makeReader();
    attachColumn(model, 40, 1000);
    // No issue before this one and number 78 after it, so one issue button is off and the other
    // on. Page 5 of 40 is index 4.
    model.applyChapter(madeUp(40, 0, 78), 5);
    ReaderControlBar bar(model);
    EXPECT_EQ(bar.counterButton()->label(), u"5 / 40"_s);
    EXPECT_EQ(bar.counterButton()->help(), u"Go to page (Ctrl+G)"_s);
    EXPECT_GE(bar.counterButton()->sizeHint().width(), 70);
    EXPECT_FALSE(bar.previousIssueButton()->isEnabled()) << "the first issue";
    EXPECT_TRUE(bar.nextIssueButton()->isEnabled());
    EXPECT_EQ(bar.previousPageButton()->help(), u"Previous page (←)"_s);
    EXPECT_EQ(bar.nextPageButton()->help(), u"Next page (→)"_s);
    EXPECT_EQ(bar.slowerButton()->help(), u"Slower (−)"_s);
    // The model counts speeds from 0 and the bar from 1: the default level 3 shows as 4, and the
    // highest level, 9, as 10.
    EXPECT_EQ(bar.speedText()->text(), u"4"_s);
    EXPECT_FALSE(shown(bar.spreadsButton())) << "not in the column";

    // The speed reads as a value a screen reader may also set.
    QAccessibleInterface* speed = test::accessibleOf(bar.speedText());
    EXPECT_EQ(speed->role(), QAccessible::SpinBox);
    EXPECT_EQ(speed->text(QAccessible::Name), u"Auto-scroll speed"_s);
    ASSERT_TRUE(speed->valueInterface());
    EXPECT_EQ(speed->valueInterface()->currentValue().toInt(), 4);
    EXPECT_EQ(speed->valueInterface()->maximumValue().toInt(), 10);
    {
        // Lives only in this block, so it is there for the one click. The new speed must be
        // announced, not just drawn.
        test::AccessibilityProbe probe;
        bar.fasterButton()->click();
        EXPECT_TRUE(probe.sent(bar.speedText(), QAccessible::ValueChanged));
    }
    // One step up from level 3, shown as 5 in the bar and to the screen reader.
    EXPECT_EQ(model.speed(), 4);
    EXPECT_EQ(bar.speedText()->text(), u"5"_s);
    EXPECT_EQ(speed->text(QAccessible::Value), u"5"_s);
    // The value comes in on the bar's scale, so 5 has to be turned back into level 4 and not
    // stored as it stands.
    speed->valueInterface()->setCurrentValue(5);
    EXPECT_EQ(model.speed(), 4);
    EXPECT_EQ(speed->valueInterface()->currentValue().toInt(), 5);
    bar.counterButton()->click();
    EXPECT_TRUE(model.goToPrompt());
    // From index 4 to index 5. In the column one press moves one page.
    bar.nextPageButton()->click();
    EXPECT_EQ(model.current(), 5);
    bar.autoButton()->click();
    EXPECT_TRUE(model.autoScroll() || !model.started()) << "no auto-scroll without a started reader";

    QSignalSpy more(&bar, &ReaderControlBar::moreRequested);
    bar.moreButton()->click();
    // Stops the test if no request came, because the next line reads the first one. Its second
    // argument tells whether the menu is for the compact row.
    ASSERT_EQ(more.size(), 1);
    EXPECT_FALSE(more[0][1].toBool()) << "the wide row's menu";
}

// Saved pages count from 1 and goToIndex from 0. The issue opens on page 5, which is not saved;
// index 5 is page 6, which is. The button has to change its help, symbol and state on the page
// turn alone, with no change to the saved pages.
TEST_F(Bars, SaveButtonFollowsTheSavedPages) {
    signIn();
    ReaderModel& model = makeReader();
    ChapterPages issue = madeUp(10);
    issue.savedPages = {6};
    model.applyChapter(issue, 5);
    ReaderControlBar bar(model);
    ASSERT_TRUE(shown(bar.saveButton())) << "signed in with saved pages offered";
    EXPECT_EQ(bar.saveButton()->help(), u"Save page 5 (B)"_s);
    EXPECT_EQ(bar.saveButton()->symbol(), u"bookmark"_s);
    EXPECT_FALSE(bar.saveButton()->isOn());
    model.goToIndex(5, false);
    EXPECT_EQ(bar.saveButton()->help(), u"Remove saved page 6 (B)"_s);
    EXPECT_EQ(bar.saveButton()->symbol(), u"bookmark.fill"_s);
    EXPECT_TRUE(bar.saveButton()->isOn());
}

TEST_F(Bars, RightToLeftPagesSwapThePageButtons) {
    // Both preferences belong to the comic id that madeUp() uses, and are set before the issue is
    // applied so that it opens with them.
    Prefs::setComicPaged(true, 9001);
    Prefs::setComicRightToLeft(true, 9001);
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(12), 5);
    ReaderControlBar bar(model);
    EXPECT_EQ(bar.previousPageButton()->help(), u"Previous page (→)"_s);
    EXPECT_EQ(bar.nextPageButton()->help(), u"Next page (←)"_s);
    EXPECT_TRUE(bar.slider()->invertedAppearance()) << "page 1 at the right";
    const int before = model.current();
    bar.previousPageButton()->click();
    EXPECT_GT(model.current(), before) << "previous turns forward";
    // Paged mode brings in the spreads button, which the column leaves out.
    EXPECT_TRUE(shown(bar.spreadsButton()));
}

// While the thumb is held the slider belongs to the user: it neither turns pages nor follows the
// model. Release makes the one jump, and from then on the slider follows the current page again.
TEST_F(Bars, TheSliderGoesWhereItIsReleased) {
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(40), 1);
    ReaderControlBar bar(model);
    QSlider* slider = bar.slider();
    // The slider works in page numbers from 1 and the model in indexes from 0, so each value
    // differs from the index by one.
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 40);

    // Stands in for a mouse drag: the slider counts as held down from here until
    // setSliderDown(false).
    slider->setSliderDown(true);
    Q_EMIT slider->sliderPressed();
    slider->setValue(17);
    EXPECT_EQ(bar.sliderNumber()->text(), u"17"_s) << "the number follows the thumb";
    EXPECT_EQ(model.current(), 0) << "dragging alone moves no page";
    model.setCurrent(3); // auto-scroll moves on meanwhile
    EXPECT_EQ(slider->value(), 17) << "the thumb stays with the user";
    slider->setSliderDown(false);
    Q_EMIT slider->sliderReleased();
    // Page 17 on the slider is index 16. The jump goes to where the thumb was let go, not to index
    // 3, where the model had moved meanwhile.
    EXPECT_EQ(model.current(), 16);
    model.setCurrent(20);
    EXPECT_EQ(slider->value(), 21) << "after release it follows the page again";

    // Two pages are the fewest a slider can move between. With one page, or before an issue is in,
    // its whole row is hidden, and the counter reads "1 / 1" or two dashes.
    ReaderModel& two = makeReader();
    two.applyChapter(madeUp(2), 1);
    ReaderControlBar small(two);
    EXPECT_EQ(small.slider()->maximum(), 2);
    ReaderModel& one = makeReader();
    one.applyChapter(madeUp(1), 1);
    ReaderControlBar single(one);
    EXPECT_FALSE(shown(single.sliderRow()));
    EXPECT_EQ(single.counterButton()->label(), u"1 / 1"_s);
    ReaderModel& none = makeReader();
    ReaderControlBar opening(none);
    EXPECT_FALSE(shown(opening.sliderRow()));
    EXPECT_EQ(opening.counterButton()->label(), u"– / –"_s);
}

TEST_F(Bars, ANarrowStageGetsTheCompactRow) {
    // Paged, so that the full row has a spreads button to lose. In the column it is hidden at any
    // width, and the compact check would prove nothing.
    Prefs::setComicPaged(true, 9001);
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(12), 1);
    ReaderControlBar bar(model);
    bar.setAvailableWidth(1200);
    EXPECT_FALSE(bar.compact());
    // Kept to show that the compact row is narrower and that the full row comes back at exactly
    // this width.
    const int wide = bar.sizeHint().width();
    EXPECT_TRUE(shown(bar.slowerButton()) && shown(bar.speedText()) && shown(bar.fasterButton()));
    EXPECT_TRUE(shown(bar.spreadsButton()));

    // Taken from the bar's own measure of its full row, so the test holds whatever the font makes
    // of the widths.
    bar.setAvailableWidth(bar.wideWidth() - 40);
    EXPECT_TRUE(bar.compact());
    for (const QWidget* w : std::initializer_list<const QWidget*>{bar.slowerButton(), bar.speedText(),
                                                                  bar.fasterButton(), bar.spreadsButton()})
        EXPECT_FALSE(shown(w));
    // Play, menu and page counter stay at the narrow width; speed and spreads are what gives way.
    EXPECT_TRUE(shown(bar.autoButton()) && shown(bar.moreButton()) && shown(bar.counterButton()));
    QSignalSpy more(&bar, &ReaderControlBar::moreRequested);
    bar.moreButton()->click();
    ASSERT_EQ(more.size(), 1);
    EXPECT_TRUE(more[0][1].toBool()) << "the compact menu offers what the row left out";
    EXPECT_LT(bar.sizeHint().width(), wide);
    // The same bar is widened again, so the controls hidden for the compact row have to be brought
    // back and not just left out once.
    bar.setAvailableWidth(1200);
    EXPECT_FALSE(bar.compact()) << "and back to the full row when there is room";
    EXPECT_EQ(bar.sizeHint().width(), wide);
}

} // namespace
