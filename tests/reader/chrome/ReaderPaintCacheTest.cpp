// The chrome's cached looks: drawn once while nothing they show changes, and
// drawn anew, the same as a fresh widget, after each change that shows.
#include "reader/views/chrome/ReaderPaintCache.h"
#include "ChromeFixture.h"
#include "reader/views/chrome/ReaderAutoPill.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderChromeColors.h"

#include "service/Prefs.h"

#include <QImage>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Compares widgets by their rendered pixels; the fixture supplies the models for the pill and the
// pointer events for the button.
class ChromeLook : public test::ChromeFixture {};

QImage look(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without the fill, two equal looks could differ
    // wherever the widget paints nothing.
    image.fill(Qt::transparent);
    // The empty flags drop render()'s defaults, the window background and the children, so the
    // image holds only what the widget itself paints.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Brings a button to the common starting state. The cached and the fresh button must both pass
// through here, or their images could differ for reasons other than the cache.
void setUp(ReaderChromeButton& b) {
    b.setStyle({34, false});
    b.setSymbol(u"play.fill"_s);
    b.setLabel(u"Auto"_s);
    b.resize(b.sizeHint());
}

// Each row needs two comparisons. Differing from `before` shows that an old look was not reused;
// matching a fresh button shows that the new look is right and keeps no trace of the old one.
TEST_F(ChromeLook, ButtonRedrawsEachChangeAsAFreshButtonDrawsIt) {
    struct Case {
        const char* what;
        std::function<void(ReaderChromeButton&)> change;
    };
    const std::vector<Case> cases{
        {"on", [](ReaderChromeButton& b) { b.setOn(true); }},
        {"hovered", [](ReaderChromeButton& b) { enter(&b); }},
        {"pressed", [](ReaderChromeButton& b) { b.setDown(true); }},
        {"disabled", [](ReaderChromeButton& b) { b.setEnabled(false); }},
        {"faded", [](ReaderChromeButton& b) { b.setFade(0.5); }},
        {"new label", [](ReaderChromeButton& b) { b.setLabel(u"Stop"_s); }},
        {"new symbol", [](ReaderChromeButton& b) { b.setSymbol(u"pause.fill"_s); }},
        {"wider label room", [](ReaderChromeButton& b) { b.setMinimumLabelWidth(60); }},
    };
    for (const Case& c : cases) {
        ReaderChromeButton cached;
        setUp(cached);
        // This first rendering fills the cache. Without it the change would meet an empty cache,
        // and a missing invalidation would go unnoticed.
        const QImage before = look(cached);
        c.change(cached);
        // A new label or minimum width can change the size hint. Both buttons are sized after the
        // change, because QImages of different sizes compare as unequal.
        cached.resize(cached.sizeHint());
        ReaderChromeButton fresh;
        setUp(fresh);
        c.change(fresh);
        fresh.resize(fresh.sizeHint());
        const QImage after = look(cached);
        EXPECT_NE(after, before) << c.what << ": the change shows";
        EXPECT_EQ(after, look(fresh)) << c.what << ": drawn as a fresh button draws it";
    }
}

TEST_F(ChromeLook, RepaintsWithoutAChangeDrawTheLookOnce) {
    ReaderChromeButton button;
    setUp(button);
    const QImage first = look(button);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(look(button), first);
    // Six renderings so far, the first and five repeats, have cost one drawing.
    EXPECT_EQ(button.lookDraws(), 1);
    // Only the width changes here, not the state or the label, so the size must be part of what
    // the cache checks.
    button.resize(button.width() + 10, button.height());
    look(button);
    EXPECT_EQ(button.lookDraws(), 2) << "a new size draws it again";

    ReaderCachedText text(Qt::AlignCenter);
    text.setText(u"42"_s);
    text.resize(40, 20);
    look(text);
    look(text);
    EXPECT_EQ(text.cache().draws(), 1);
}

TEST_F(ChromeLook, CachedTextLooksLikeATextLabelThroughItsChanges) {
    struct Case {
        const char* what;
        std::function<void(TextLabel&)> change;
    };
    const std::vector<Case> cases{
        {"text", [](TextLabel& l) { l.setText(u"Page 18"_s); }},
        {"colour", [](TextLabel& l) { l.setColor(ReaderChromeColors::accent()); }},
        {"font", [](TextLabel& l) { l.setTextFont(ReaderChromeColors::font(16, QFont::Bold)); }},
        {"lines",
         [](TextLabel& l) {
             l.setText(u"A title long enough to need a second line here"_s);
             l.setMaxLines(2);
         }},
    };
    // The second alignment is wrapped in Qt::Alignment because a braced list in a range-for needs
    // one common type, and the first entry is already a set of flags.
    for (const Qt::Alignment alignment : {Qt::AlignLeft | Qt::AlignTop, Qt::Alignment(Qt::AlignCenter)}) {
        for (const Case& c : cases) {
            ReaderCachedText cached(alignment);
            TextLabel plain;
            plain.setAlignment(alignment);
            // The cast serves the same purpose: both entries must be TextLabel pointers. One loop
            // then gives both labels identical settings.
            for (TextLabel* l : {static_cast<TextLabel*>(&cached), &plain}) {
                l->setTextFont(ReaderChromeColors::font(12));
                l->setColor(ReaderChromeColors::foreground());
                l->setText(u"Page 17"_s);
                // The size stays at 160 by 40 through the change, so any difference between the
                // images comes from the drawing. The long title has to wrap within it.
                l->resize(160, 40);
            }
            const QImage before = look(cached);
            // The untouched labels are compared first, so a later mismatch can be put down to the
            // change.
            EXPECT_EQ(before, look(plain)) << c.what;
            c.change(cached);
            c.change(plain);
            const QImage after = look(cached);
            EXPECT_NE(after, before) << c.what << ": the change shows";
            EXPECT_EQ(after, look(plain)) << c.what << ": drawn as a text label draws it";
        }
    }
}

TEST_F(ChromeLook, PillRedrawsANewSpeedAsAFreshPillDrawsIt) {
    // In the column the title stays "Auto-scroll": only the level changes.
    Prefs::setComicPaged(false, 9001);
    ReaderModel& model = makeReader();
    model.applyChapter(madeUp(12), 1);
    model.setSpeed(3);
    ReaderAutoPill pill(model);
    pill.resize(pill.sizeHint());
    const QImage before = look(pill);
    EXPECT_EQ(look(pill), before);
    model.setSpeed(6);
    // The shown level is one above the model's, so speed 6 reads "7". The assertion confirms that
    // the pill has followed the model before any pixels are compared.
    ASSERT_EQ(pill.level(), u"7"_s);
    ReaderAutoPill fresh(model);
    // Takes the old pill's size and not its own hint, so that the two images can be equal.
    fresh.resize(pill.size());
    const QImage after = look(pill);
    EXPECT_NE(after, before) << "the new speed shows";
    EXPECT_EQ(after, look(fresh));
}

} // namespace
