// The shared blocks laid out together at a page's width and the prompt
// sheet: nothing cut off, nothing on top of something else, no line
// of text wider than its label.
#include "../support/LayoutFacts.h"
#include "../support/TestSupport.h"
#include "ComponentSupport.h"

#include "components/ButtonStyles.h"
#include "components/CardButton.h"
#include "components/Chip.h"
#include "components/CommentRow.h"
#include "components/FlowLayout.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "components/TextPromptSheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;
using namespace ludora::test;

namespace {

// Stacks the blocks in one page, lets Qt settle the geometry, then has laidOutWell judge the whole
// widget tree. The page is built anew for each width, so no geometry carries over from the pass
// before.
TEST(ComponentsLayout, BlocksSideBySideAndStacked) {
    // After the 28 pixel side margins the blocks have 844 and 564 pixels to share. The trace names
    // the width that failed, and EXPECT lets the second width run even if the first one fails.
    for (const int width : {900, 620}) {
        SCOPED_TRACE(width);
        QWidget page;
        page.resize(width, 1100);
        auto* stack = new QVBoxLayout(&page);
        stack->setContentsMargins(28, 20, 28, 20);
        stack->setSpacing(16);
        // This row has no parent yet: its widgets become children of the page once the stack takes
        // the row in, and are deleted with the page.
        auto* states = new QHBoxLayout;
        states->addWidget(
            new StateView({u"wifi.slash"_s, u"You\u2019re offline"_s,
                           u"Check your connection and try again."_s, u"Try again"_s, [] {}, false}));
        states->addWidget(new StateView({u"tray.full"_s, u"Loading"_s, QString(), std::nullopt, {}, true}));
        stack->addLayout(states);

        auto* flowHost = new QWidget;
        auto* flow = new FlowLayout(flowHost, 8);
        // Only one tag passes true, so both values of that flag are laid out in the same flow.
        for (const QString& tag : {u"Found family"_s, u"Slow burn"_s, u"Heists"_s, u"Sea monsters"_s,
                                   u"Time loops"_s, u"Court intrigue"_s, u"Small towns"_s, u"Dragons"_s})
            flow->addWidget(new Chip(tag, std::nullopt, tag == u"Heists"_s, [] {}));
        stack->addWidget(flowHost);

        auto* card = new SectionCard(u"Storage"_s, u"Pictures and downloaded issues on this computer"_s);
        card->addContent(new TextLabel(u"Picture cache: 214 MB"_s, Palette::font(13), Palette::Role::ink));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new PillButton(u"Clear cache"_s, PillButtonStyle{false, false}));
        buttons->addWidget(new PillButton(u"Export data"_s, PillButtonStyle{true, false}));
        buttons->addWidget(new GhostButton(u"gearshape"_s, GhostButtonStyle{32, Palette::Role::ink}));
        // The stretch takes the spare width, so the buttons stay together at the left.
        buttons->addStretch(1);
        card->contentLayout()->addLayout(buttons);
        stack->addWidget(card);

        CommentItem comment;
        comment.name = u"mara"_s;
        comment.created = u"2024-03-02 10:00:00"_s;
        comment.issueLabel = u"12"_s;
        comment.body =
            u"The colours in this issue are wonderful, especially the two-page spread in the middle where "
            u"the harbour lights come on one by one."_s;
        stack->addWidget(new CommentRow(comment));
        // Same name and text as the row above, so only the spoiler flag sets the two rows apart.
        comment.spoiler = true;
        stack->addWidget(new CommentRow(comment));
        // Index 1 is odd and leaves 1 when divided by 3, so this comic has no rating but does have
        // a reading position: issue 2, page 5 of 20.
        stack->addWidget(new CardButton(test::sampleComic(1), 160));
        // Takes the height left over from the 1100 pixels, which would otherwise be spread among
        // the blocks.
        stack->addStretch(1);
        page.show();
        // Layout work is partly posted as events, so the queue is drained after show() and before
        // measuring; otherwise the check could see stale geometry.
        drainEvents();
        EXPECT_TRUE(laidOutWell(page));
    }
}

TEST(ComponentsLayout, ThePromptSheet) {
    TextPrompt prompt;
    prompt.title = u"Go to page"_s;
    prompt.message = u"Pages 1 to 24."_s;
    prompt.placeholder = u"Page number"_s;
    prompt.initial = u"12"_s;
    prompt.ok = u"Go"_s;
    TextPromptSheet sheet(prompt);
    sheet.show();
    // As with the page, the sheet is measured only after its pending events have run.
    drainEvents();
    EXPECT_TRUE(laidOutWell(sheet));
}

} // namespace
