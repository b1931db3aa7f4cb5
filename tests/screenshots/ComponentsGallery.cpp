// Renders every component in light and dark; with LUDORA_SHOT_DIR set the
// pictures are saved there to be looked at. Painting also runs under the
// sanitizers this way.
#include "../components/ComponentSupport.h"
#include "../support/Screenshots.h"

#include "components/ButtonStyles.h"
#include "components/CardButton.h"
#include "components/Chip.h"
#include "components/ComicGrid.h"
#include "components/CommentRow.h"
#include "components/FlowLayout.h"
#include "components/PageTitle.h"
#include "components/Palette.h"
#include "components/RowButton.h"
#include "components/SectionCard.h"
#include "components/Shelf.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "components/TextPromptSheet.h"
#include "components/ToastOverlay.h"

#include "../support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

// Draws the components into pictures, once per appearance: each test runs with false for light and
// with true for dark. SetUp applies the appearance and primes the covers before a test builds its
// first widget, since the appearance is shared by the whole process. A test then fills a Page, or
// sizes a component that stands alone, and passes it to save() under a short name, sometimes again
// after changing its state. Almost nothing is asserted, so a run mainly proves that painting
// finishes. Page fills its own background, so the components are seen on the palette's window
// colour.
class Page final : public QWidget {
public:
    explicit Page(QSize size) {
        resize(size);
        setAutoFillBackground(true);
    }
};

void save(QWidget& widget, const QString& name) {
    test::saveScreenshot(widget, name, 320);
}

class Gallery : public ::testing::TestWithParam<bool> {
protected:
    // Indices 0 to 23 go beyond the largest sample used here, 20 comics. 160 is also the size
    // given to the shelf and to the single card below, so a size changed there has to be primed
    // here too.
    void SetUp() override {
        applyAppearance(GetParam() ? u"dark"_s : u"light"_s);
        for (int i = 0; i < 24; ++i) {
            test::primeCover(i, 160);
            test::primeCover(i, 177);
            test::primeCover(i, ComicRow::kCoverSize.width());
        }
    }
    // Goes back to dark whichever parameter ran, so the light run leaves nothing behind for tests
    // that follow in the same process.
    void TearDown() override { applyAppearance(u"dark"_s); }
};

} // namespace

TEST_P(Gallery, ShelfAndCards) {
    Page page({1100, 420});
    // Giving the page to the layout makes it the parent of the widgets added later. The plain new
    // calls therefore need no delete: the widgets go when the page leaves scope.
    auto* stack = new QVBoxLayout(&page);
    stack->setContentsMargins(28, 0, 0, 0);
    auto* shelf = new Shelf({u"Popular this week"_s, u"What readers open most"_s, [] {}, {}, {}, 160});
    shelf->setItems(test::sampleComics(12));
    stack->addWidget(shelf);
    stack->addStretch(1);
    save(page, u"shelf"_s);
    // Hovered: arrows and a lifted card.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // sendEvent() delivers at once and does not take the event over, so a stack object will do and
    // the strip has handled the hover before the next line. No real pointer is needed.
    QApplication::sendEvent(shelf->strip(), &enter);
    // Twelve items at 160 come to 1920 even without gaps, while the page leaves 1072 beside its
    // margin, so there is more to reach on the right.
    EXPECT_TRUE(shelf->strip()->showsRightArrow());
    save(page, u"shelf-hover"_s);
}

TEST_P(Gallery, GridWithHeaderAndRows) {
    // The grid is its own top-level widget here and needs no Page around it.
    ComicGrid grid;
    grid.resize(1000, 760);
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = new PageTitle(u"Discover"_s, u"2,431 comics"_s);
    title->addTrailing(new PillButton(u"Random"_s, PillButtonStyle{false, true}));
    column->addWidget(title);
    auto* chips = new ChipScroller;
    chips->addChip(new Chip(u"All"_s, std::nullopt, true, [] {}));
    for (const QString& g : {u"Fantasy"_s, u"Drama"_s, u"Adventure"_s, u"Mystery"_s, u"Romance"_s})
        chips->addChip(new Chip(g, std::nullopt, false, [] {}));
    chips->addChip(new Chip(u"4 stars and up"_s, u"star.fill"_s, false, [] {}));
    column->addWidget(chips);
    grid.setHeader(header);
    grid.setItems(test::sampleComics(20));
    save(grid, u"grid"_s);

    // The same filled grid is switched over without setting header or items again, so the second
    // picture also covers the change of mode.
    grid.setListMode(true);
    save(grid, u"rows"_s);
}

TEST_P(Gallery, BlocksChipsAndCards) {
    Page page({900, 980});
    auto* stack = new QVBoxLayout(&page);
    stack->setContentsMargins(28, 20, 28, 20);
    stack->setSpacing(16);
    auto* states = new QHBoxLayout;
    states->addWidget(
        new StateView({u"wifi.slash"_s, u"You\u2019re offline"_s, u"Check your connection and try again."_s,
                       u"Try again"_s, [] {}, false}));
    // The opposite of the view beside it: no detail text, no button label, an empty callback and
    // the last field true.
    states->addWidget(new StateView({u"tray.full"_s, u"Loading"_s, QString(), std::nullopt, {}, true}));
    stack->addLayout(states);

    auto* flowHost = new QWidget;
    auto* flow = new FlowLayout(flowHost, 8);
    int i = 0;
    for (const QString& tag :
         {u"Found family"_s, u"Slow burn"_s, u"Heists"_s, u"Sea monsters"_s, u"Time loops"_s,
          u"Court intrigue"_s, u"Small towns"_s, u"Dragons"_s, u"Cozy"_s}) {
        // The old value of i is compared, so the third tag, "Heists", is the one drawn switched on
        // and with a checkmark.
        const bool on = i++ == 2;
        flow->addWidget(new Chip(tag, on ? std::optional<QString>(u"checkmark"_s) : std::nullopt, on, [] {}));
    }
    stack->addWidget(flowHost);

    auto* card = new SectionCard(u"Storage"_s, u"Pictures and downloaded issues on this computer"_s);
    card->addContent(new TextLabel(u"Picture cache: 214 MB"_s, Palette::font(13), Palette::Role::ink));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new PillButton(u"Clear cache"_s, PillButtonStyle{false, false}));
    buttons->addWidget(new PillButton(u"Export data"_s, PillButtonStyle{true, false}));
    auto* disabled = new PillButton(u"Delete account"_s, PillButtonStyle{true, true});
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addWidget(new GhostButton(u"gearshape"_s, GhostButtonStyle{32, Palette::Role::ink}));
    buttons->addStretch(1);
    card->contentLayout()->addLayout(buttons);
    stack->addWidget(card);

    CommentItem spoiler;
    spoiler.name = u"mara"_s;
    spoiler.body = u"I did not see that ending coming."_s;
    spoiler.spoiler = true;
    spoiler.created = u"2024-03-02 10:00:00"_s;
    spoiler.issueLabel = u"12"_s;
    // Each later comment is a copy with a few fields changed, so the date and the issue label stay
    // the same in all three rows.
    CommentItem plain = spoiler;
    // The leading blank and the accented first letter are deliberate input for whatever the row
    // derives from a name.
    plain.name = u" \u00e9lodie"_s;
    plain.spoiler = false;
    plain.body =
        u"The colours in this issue are wonderful, especially the two-page spread in the middle where "
        u"the harbour lights come on one by one."_s;
    CommentItem ahead = plain;
    ahead.ahead = true;
    stack->addWidget(new CommentRow(spoiler));
    stack->addWidget(new CommentRow(
        plain, false, [] {}, false));
    stack->addWidget(new CommentRow(
        ahead, false, [] {}, true));
    stack->addWidget(new CardButton(test::sampleComic(1), 160));
    stack->addStretch(1);
    save(page, u"blocks"_s);
}

TEST_P(Gallery, PromptAndToasts) {
    TextPrompt prompt;
    prompt.title = u"Go to page"_s;
    prompt.message = u"Pages 1 to 24."_s;
    prompt.placeholder = u"Page number"_s;
    prompt.initial = u"12"_s;
    prompt.ok = u"Go"_s;
    TextPromptSheet sheet(prompt);
    save(sheet, u"prompt"_s);

    Page page({900, 240});
    auto* overlay = new ToastOverlay(&page);
    // Long enough that neither toast can run out before its picture is taken.
    overlay->setDurations(60000, 60000);
    overlay->showToast(1, u"Sign in to bookmark comics."_s, u"Sign In"_s, false);
    save(page, u"toast"_s);
    // The first toast has not run out yet when this one arrives, so the picture shows how the
    // overlay deals with a second message.
    overlay->showToast(2, u"The service could not be reached. Check your connection."_s, std::nullopt, true);
    save(page, u"toast-error"_s);
}

// The name function makes test names end in Light or Dark. Without it GoogleTest would number them
// 0 and 1.
INSTANTIATE_TEST_SUITE_P(Appearances, Gallery, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
