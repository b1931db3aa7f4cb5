// The panel layer over a real issue of the demo service: what the card
// shows in each mode, the fix-mode buttons, the page view it zooms, the
// shake and plain bubble text.
#include "reader/views/panels/ReaderPanelLayer.h"
#include "../../support/AccessibilityProbe.h"
#include "ReaderViewFixture.h"
#include "components/ButtonStyles.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderServerFeatures.h"
#include "reader/views/ReaderZoomScrollView.h"
#include "reader/views/chrome/ReaderChromeButton.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace ludora;
using namespace Qt::StringLiterals;
using Kind = ReaderPanelState::Mode::Kind;

namespace {

// Puts a panel layer over a reader model that has a demo issue open at page 2, then checks both
// directions: model calls must show up on the card, and clicks and keys on the card must show up
// in the model. Each test starts with openIssue, which swaps the service's page text for a fixed
// one, then brings the model into a panel state and only then builds the layer. Panel indexes
// passed to the model count from 0, while captions, pick order and the focused panel count from 1.
class PanelLayer : public test::ReaderViewFixture {
protected:
    // An issue whose page 2 has three panels and a bubble of markup.
    ReaderModel& openIssue() {
        const demo::DemoIssue& is = issueOf(1);
        ReaderModel& model = makeModel();
        model.setStageSize(1000, 800);
        EXPECT_TRUE(open(model, is.id, 2));
        // The service's own text has to arrive first; a reply that came in after setText could
        // replace the fixed panels that the tests count on.
        EXPECT_TRUE(waitFor([&] { return model.text().has_value(); })); // the service's, replaced here
        PageText text;
        text.status = u"ready"_s;
        // Boxes are left, top, right and bottom as fractions of the page: a full-width strip on
        // top and two panels side by side below it. The clicks used later, (0.5, 0.1), (0.2, 0.5)
        // and (0.8, 0.5), therefore land in panels 1, 2 and 3.
        text.panels.insert(2, {Box{0, 0, 1, 0.3}, Box{0, 0.32, 0.5, 1}, Box{0.52, 0.32, 1, 1}});
        text.pages.insert(2, {Bubble{u"<img src=\"file:///etc/passwd\"> was all the note said."_s,
                                     Box{0.1, 0.05, 0.4, 0.2}, false}});
        model.features().setText(text);
        return model;
    }
    // Builds a new layer over the model as it is at the time of the call, in the same size as the
    // stage set in openIssue. A test may call it again after changing the model's state.
    ReaderPanelLayer& layer(ReaderModel& model) {
        auto* l = keep(new ReaderPanelLayer(model));
        l->resize(1000, 800);
        l->show();
        return *l;
    }
    // Lists what the card offers, in the order asked for here and not in layout order: first the
    // buttons found by their help text, then the texts of the three fix-mode buttons. The first
    // group counts as shown when the lookup returns a button; the second is dereferenced at once,
    // so those three must exist in each mode and are told apart by visibility.
    static QStringList shown(const ReaderPanelLayer& l) {
        QStringList out;
        for (const QString& help :
             {u"Previous panel (←)"_s, u"Next panel (→ or Space)"_s, u"Comment on this panel"_s,
              u"Share this panel as a picture"_s, u"Fix the panel order"_s, u"Close (Esc)"_s})
            if (l.button(help))
                out << help;
        for (PillButton* b : {l.sendButton(), l.restartButton(), l.cancelButton()})
            if (b->isVisibleTo(&l))
                out << b->text();
        return out;
    }
};

} // namespace

TEST_F(PanelLayer, TheCardFollowsTheMode) {
    ReaderModel& model = openIssue();
    model.showPanelState(ReaderPanelState::Mode::panels(), 2, 0);
    ReaderPanelLayer& l = layer(model);
    EXPECT_EQ(shown(l),
              (QStringList{u"Previous panel (←)"_s, u"Next panel (→ or Space)"_s, u"Comment on this panel"_s,
                           u"Share this panel as a picture"_s, u"Fix the panel order"_s, u"Close (Esc)"_s}));
    EXPECT_FALSE(l.bubbleText()->isVisibleTo(&l));
    EXPECT_EQ(l.caption(), u"Loading…"_s);
    // Nothing waits for the page between building the layer and these checks, so they see the
    // loading state.
    EXPECT_TRUE(l.spinner()->isVisibleTo(&l)) << "the page is on its way; the card is already there";
    EXPECT_TRUE(l.card()->isVisibleTo(&l));
    // The layer is 800 high, so the card has to start in its lowest quarter.
    EXPECT_GT(l.card()->geometry().top(), 600);

    // Fix mode takes away stepping, commenting, sharing and the fix button itself; only Close
    // stays, joined by the three fix buttons.
    model.fixPanelOrderStart();
    EXPECT_EQ(shown(l), (QStringList{u"Close (Esc)"_s, u"Send order"_s, u"Start again"_s, u"Cancel"_s}));
    model.leavePanels(false, false);
    model.showPanelState(ReaderPanelState::Mode::onBubble(model.text()->pages.value(2).first()), 2, 0);
    ReaderPanelLayer& bubble = layer(model);
    EXPECT_EQ(shown(bubble), QStringList{u"Close (Esc)"_s});
    ASSERT_TRUE(bubble.bubbleText()->isVisibleTo(&bubble));
    // Bubble text is shown as it is, never as markup.
    EXPECT_EQ(bubble.bubbleText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble.bubbleText()->text(), u"<img src=\"file:///etc/passwd\"> was all the note said."_s);
    // The height limit belongs to the widget two levels above the label, so another container in
    // between would make this check measure the wrong one.
    EXPECT_LE(bubble.bubbleText()->parentWidget()->parentWidget()->height(), 160);

    // Without the community feature the panel's actions are gone.
    service->setFlags(QJsonObject{{u"page_text"_s, true}});
    // New flags on the service reach the client by a bootstrap, which has to finish before the
    // next layer is built. Page text stays on, so stepping between panels survives while comment,
    // share and fix go.
    test::run(api->bootstrap(true));
    model.leavePanels(false, false);
    model.showPanelState(ReaderPanelState::Mode::panels(), 2, 0);
    ReaderPanelLayer& plain = layer(model);
    EXPECT_EQ(shown(plain),
              (QStringList{u"Previous panel (←)"_s, u"Next panel (→ or Space)"_s, u"Close (Esc)"_s}));
}

TEST_F(PanelLayer, FixModeButtons) {
    ReaderModel& model = openIssue();
    model.showPanelState(ReaderPanelState::Mode::panels(), 2, 1);
    ReaderPanelLayer& l = layer(model);
    model.fixPanelOrderStart();
    EXPECT_FALSE(l.sendButton()->isEnabled());
    // The first two points pick panels 1 and 2. Two of three is not a full order, so sending stays
    // off after each.
    for (const QPointF p : {QPointF(0.5, 0.1), QPointF(0.2, 0.5)}) {
        model.panelClick(p, 0.5);
        EXPECT_FALSE(l.sendButton()->isEnabled());
    }
    model.panelClick(QPointF(0.8, 0.5), 0.5);
    EXPECT_TRUE(l.sendButton()->isEnabled()) << "all three picked";
    // Start again empties the picks but stays in fix mode; Cancel, further down, also drops an
    // unfinished pick and goes back to the plain panels.
    l.restartButton()->click();
    EXPECT_TRUE(model.panel()->fixOrder.isEmpty());
    EXPECT_TRUE(model.panel()->is(Kind::fix));
    EXPECT_FALSE(l.sendButton()->isEnabled());

    model.panelClick(QPointF(0.5, 0.1), 0.5);
    l.cancelButton()->click();
    EXPECT_TRUE(model.panel()->is(Kind::panels));
    EXPECT_TRUE(model.panel()->fixOrder.isEmpty());

    // Without the page's text there is nothing to send.
    model.fixPanelOrderStart();
    model.features().setText(std::nullopt);
    // The text was changed on the features object, so the layer is brought up to date by hand
    // before its button is read.
    l.sync();
    EXPECT_FALSE(ReaderPanelLayer::canSend(model));
    EXPECT_FALSE(l.sendButton()->isEnabled());
    // Clicking a disabled button does nothing in Qt; the request count confirms that no order went
    // out.
    l.sendButton()->click();
    EXPECT_EQ(requestsOf(u"panel_fix"_s), 0);

    // Close leaves; from fix mode the reader stays where it is.
    l.button(u"Close (Esc)"_s)->click();
    EXPECT_FALSE(model.panel());
}

// A screen reader hears the caption itself, as it changes; fix mode's panels
// are reached with Tab or the arrows, ringed on the page, picked with Space.
TEST_F(PanelLayer, TheCaptionAndFixModesPanelsFromTheKeyboard) {
    ReaderModel& model = openIssue();
    model.showPanelState(ReaderPanelState::Mode::panels(), 2, 1);
    ReaderPanelLayer& l = layer(model);
    // Keyboard focus goes only to widgets of the active window, and the hasFocus check below
    // depends on it.
    l.activateWindow();
    ASSERT_TRUE(waitFor([&] { return l.caption() != u"Loading…"_s; }));
    TextLabel* caption = nullptr;
    // The layer gives out its caption only as a string, so the label is found by comparing texts.
    // This must happen once loading is over and before the text changes again; afterwards the
    // pointer is enough.
    for (TextLabel* label : l.findChildren<TextLabel*>()) {
        if (label->text() == l.caption())
            caption = label;
    }
    ASSERT_TRUE(caption);
    // Reads the name afresh at each call, so one lambda follows the caption through all its
    // changes.
    const auto name = [&] { return test::accessibleOf(caption)->text(QAccessible::Name); };
    EXPECT_TRUE(name().startsWith(u"Page 2 of "_s)) << name().toStdString();
    // The state was opened with index 1, which is the second panel.
    EXPECT_TRUE(name().endsWith(u" · panel 2 of 3"_s)) << name().toStdString();

    // Created before the mode changes, so that it is there to record the events the change sends.
    test::AccessibilityProbe probe;
    model.fixPanelOrderStart();
    EXPECT_EQ(name(), u"Click the panels in the order they should be read. Click the first panel."_s);
    EXPECT_TRUE(probe.sent(caption, QAccessible::NameChanged));
    EXPECT_TRUE(probe.sent(caption, QAccessible::Alert)) << "read out at once";

    const QList<ReaderChromeButton*> panels = l.panelButtons();
    ASSERT_EQ(panels.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(test::accessibleOf(panels[i])->text(QAccessible::Name),
                  u"Panel "_s + QString::number(i + 1));
        EXPECT_TRUE(panels[i]->isVisibleTo(&l));
        EXPECT_TRUE(panels[i]->focusPolicy() & Qt::TabFocus);
    }
    // Tab runs through the panels in order and then on to Send order, so the task can be done
    // without the mouse.
    EXPECT_EQ(panels[0]->nextInFocusChain(), panels[1]);
    EXPECT_EQ(panels[2]->nextInFocusChain(), l.sendButton());

    // Counts the ring marks on the page picture. Without a page it walks an empty list and gives
    // 0; the const reference keeps that temporary list alive until the lambda returns.
    const auto ringed = [&] {
        const auto& marks = model.panelPage() ? model.panelPage()->overlays() : ReaderOverlayItems{};
        int rings = 0;
        for (const ReaderOverlayItem& m : marks)
            rings += m.kind == ReaderOverlayKind::ring ? 1 : 0;
        return rings;
    };
    panels[0]->setFocus(Qt::TabFocusReason);
    // The focused panel is numbered from 1, because 0 means that no panel has the focus, as
    // checked at the end.
    EXPECT_EQ(model.panel()->fixFocus, 1);
    EXPECT_EQ(ringed(), 1);
    QTest::keyClick(panels[0], Qt::Key_Right);
    // The buttons are asked for again after each key and not taken from the earlier list. value(1)
    // gives null when the list is too short, so the test stops here without dereferencing it.
    ASSERT_TRUE(l.panelButtons().value(1) && l.panelButtons()[1]->hasFocus());
    EXPECT_EQ(model.panel()->fixFocus, 2);
    QTest::keyClick(l.panelButtons()[1], Qt::Key_Space);
    EXPECT_EQ(model.panel()->fixOrder, QList<int>{2});
    EXPECT_TRUE(test::accessibleOf(l.panelButtons()[1])->state().checked);
    EXPECT_EQ(test::accessibleOf(l.panelButtons()[1])->text(QAccessible::Description), u"Picked as 1 of 3"_s);
    EXPECT_EQ(name(), u"1 of 3 panels"_s);
    QTest::keyClick(l.panelButtons()[1], Qt::Key_Space);
    EXPECT_EQ(model.panel()->fixOrder, QList<int>{2}) << "a panel is picked once";
    // Panel numbers count from 1 and the button list from 0, hence n - 1. After 2 was picked, 1
    // and 3 complete the order as 2, 1, 3.
    for (int n : {1, 3}) {
        l.panelButtons()[n - 1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(l.panelButtons()[n - 1], Qt::Key_Space);
    }
    EXPECT_EQ(model.panel()->fixOrder, (QList<int>{2, 1, 3}));
    EXPECT_EQ(name(), u"3 of 3 panels"_s);
    EXPECT_TRUE(l.sendButton()->isEnabled());

    // Leaving the panels takes the ring away; out of fix mode they are gone.
    l.sendButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(model.panel()->fixFocus, 0);
    EXPECT_EQ(ringed(), 0);
    l.cancelButton()->click();
    EXPECT_TRUE(l.panelButtons().isEmpty());
}

TEST_F(PanelLayer, APageViewOfItsOwnForEveryPage) {
    ReaderModel& model = openIssue();
    model.showPanelState(ReaderPanelState::Mode::panels(), 2, 0);
    ReaderPanelLayer& l = layer(model);
    ASSERT_TRUE(waitFor([&] { return model.panelPage() != nullptr; }));
    ReaderZoomScrollView* view = l.pageView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(l.spinner()->isVisibleTo(&l));
    // The view's key uses the page index from 0: page 2 gives panel-1, and page 3 gives panel-2
    // below.
    EXPECT_EQ(view->key, u"panel-1"_s);
    EXPECT_EQ(view->focus, (Box{0, 0, 1, 0.3}));
    EXPECT_EQ(view->focusKey, u"2|0|0|1"_s);
    EXPECT_EQ(view->maxMagnification(), 32);
    EXPECT_EQ(model.panelZoomView(), view);

    l.button(u"Next panel (→ or Space)"_s)->click();
    EXPECT_EQ(l.pageView(), view) << "panels of one page move the focus of the same view";
    EXPECT_EQ(view->focus, (Box{0, 0.32, 0.5, 1}));
    EXPECT_EQ(l.caption(), u"Page 2 of "_s + QString::number(model.pages().size()) + u" · panel 2 of 3"_s);

    // The click above reached the second panel; the first step goes to the third, and the second
    // step runs off the page and on to page 3.
    model.panelStep(1);
    model.panelStep(1);
    EXPECT_EQ(model.panel()->page, 3);
    EXPECT_FALSE(l.pageView()) << "the next page's view comes with its picture";
    ASSERT_TRUE(waitFor([&] { return model.panelPage() != nullptr; }));
    EXPECT_NE(l.pageView(), nullptr);
    EXPECT_EQ(l.pageView()->key, u"panel-2"_s);

    // Back from the first panel of a page: the last panel of the page before.
    l.button(u"Previous panel (←)"_s)->click();
    EXPECT_EQ(model.panel()->page, 2);
    EXPECT_EQ(model.panel()->panel, 2);
}

TEST_F(PanelLayer, ShakesEndAtRest) {
    ReaderModel& model = openIssue();
    model.showPanelState(ReaderPanelState::Mode::panels(), 2, 0);
    ReaderPanelLayer& l = layer(model);
    EXPECT_EQ(l.shakesRunning(), 0) << "a counter already up does not shake a new layer";
    model.setSoundEffects(ReaderSoundEffects::shake);
    // Waits until the first shake has visibly moved the layer, so the second one starts while the
    // first is still running.
    ASSERT_TRUE(test::waitUntil([&] { return l.shakeX() != 0; }, "the first shake to move"));
    model.setSoundEffects(ReaderSoundEffects::shake);
    EXPECT_EQ(l.shakesRunning(), 2) << "a second shake runs alongside the first";
    double widest = 0;
    // Sampled on every turn of the loop until both have ended.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // The offset can swing to either side, so its size is what counts. The peak shows that
            // something moved, and the exact 0 afterwards that no offset is left behind.
            widest = std::max(widest, std::abs(l.shakeX()));
            return l.shakesRunning() == 0;
        },
        "the shakes to end", 2000));
    EXPECT_GT(widest, 3);
    EXPECT_EQ(l.shakeX(), 0);
}
