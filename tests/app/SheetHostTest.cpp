// Sheets over the main window, and the app's other sheets: one surface with
// a visible edge, the page dimmed behind it while it is open.
#include "app/window/SheetHost.h"
#include "comments/ReportCommentSheet.h"
#include "components/Palette.h"
#include "components/TextPromptSheet.h"
#include "detail/DetailSheets.h"
#include "profile/privacy/DeleteAccountSheet.h"

#include <functional>

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

// Grabs sheets into images and compares single pixels, so the checks are about what is painted and
// not about settings. The first test builds a SheetHost in both themes and looks up its dimmer by
// object name. The second puts five other dialogs through one table and sees the dimming as a drop
// in the page's lightness. Both tests set the appearance before making a widget and leave it on
// dark at the end.
TEST(SheetHostLook, OneSurfaceAnEdgeAndTheDimmedPage) {
    for (const QString& theme : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(theme.toStdString());
        applyAppearance(theme);
        QWidget window;
        window.resize(900, 700);
        window.show();
        bool closed = false;
        // The callback writes to a local by reference, so the sheet has to be gone before this
        // loop pass ends.
        auto* sheet = new SheetHost(&window, u"Sign in"_s, new QLabel(u"Note"_s), [&] { closed = true; });
        sheet->show();
        const QImage shot = sheet->grab().toImage();
        // The body and the button strip are one colour.
        const QColor body = shot.pixelColor(sheet->width() / 2, sheet->height() / 3);
        // Taken 12 pixels from the left and 10 from the bottom, against a body sample a third of
        // the way down.
        const QColor strip = shot.pixelColor(12, sheet->height() - 10);
        EXPECT_EQ(body.rgb(), strip.rgb());
        // A visible edge: not the body's colour.
        EXPECT_NE(shot.pixelColor(sheet->width() / 2, 0).rgb(), body.rgb());

        // The page behind is dimmed while the sheet is open.
        QWidget* dim = window.findChild<QWidget*>(u"sheetDimmer"_s);
        ASSERT_NE(dim, nullptr);
        EXPECT_TRUE(dim->isVisible());
        EXPECT_EQ(dim->geometry(), window.rect());
        const QColor page = window.grab().toImage().pixelColor(5, 5);
        EXPECT_LT(page.lightness(), Palette::background().lightness());

        // Nothing turns the event loop between this call and the checks, so the callback and the
        // hiding of the dimmer must both happen inside reject().
        sheet->reject();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(dim->isVisible());
        delete sheet;
    }
    applyAppearance(u"dark"_s);
}

TEST(SheetLook, EverySheetDimsItsWindowWhileOpen) {
    applyAppearance(u"light"_s);
    struct Case {
        const char* name;
        // A factory and not a finished dialog, because each window exists only inside its own loop
        // pass.
        std::function<QDialog*(QWidget* window)> make;
    };
    const PrivacyShell privacy;
    const CommentsShell comments;
    CommentItem comment;
    comment.name = u"Mara"_s;
    comment.body = u"Good panel."_s;
    Comic comic;
    comic.id = 3;
    comic.title = u"The Long Tide"_s;
    DetailCharacter character;
    character.name = u"Mara"_s;
    TextPrompt prompt;
    prompt.title = u"Go to page"_s;
    const QList<Case> cases = {
        {"delete account", [&](QWidget* w) { return new DeleteAccountSheet(privacy, w); }},
        {"text prompt", [&](QWidget* w) { return new TextPromptSheet(prompt, w); }},
        {"reading goal", [&](QWidget* w) { return new DetailGoalSheet(comic, nullptr, {}, w); }},
        {"character", [&](QWidget* w) { return new DetailCharacterSheet(character, {}, w); }},
        {"report comment",
         [&](QWidget* w) {
             return new ReportCommentSheet(CommentReport::Kind::reader, comment, {}, comments, w);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(900, 700);
        window.show();
        // The undimmed page is measured per window, so the same number serves as the limit while
        // open and as the exact value after closing.
        const int open = window.grab().toImage().pixelColor(5, 5).lightness();
        QDialog* sheet = c.make(&window);
        sheet->open();
        EXPECT_LT(window.grab().toImage().pixelColor(5, 5).lightness(), open);
        // A visible edge around the sheet's surface.
        const QImage shot = sheet->grab().toImage();
        // Row 0 against row 6 of the same column: a difference means a border is drawn at the top.
        EXPECT_NE(shot.pixelColor(sheet->width() / 2, 0).rgb(), shot.pixelColor(sheet->width() / 2, 6).rgb());
        sheet->reject();
        EXPECT_EQ(window.grab().toImage().pixelColor(5, 5).lightness(), open);
        delete sheet;
    }
    applyAppearance(u"dark"_s);
}
