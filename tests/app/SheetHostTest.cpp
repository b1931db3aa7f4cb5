// Sheets over the main window: one surface with a visible edge, the page
// dimmed behind it while it is open.
#include "app/SheetHost.h"
#include "app/PlaceholderScreen.h"
#include "components/Palette.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

TEST(SheetHostLook, OneSurfaceAnEdgeAndTheDimmedPage) {
    for (const QString& theme : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(theme.toStdString());
        applyAppearance(theme);
        QWidget window;
        window.resize(900, 700);
        window.show();
        bool closed = false;
        auto* sheet = new SheetHost(&window, u"Sign in"_s, new PlaceholderScreen(u"Sign in"_s, u"Note"_s),
                                    [&] { closed = true; });
        sheet->show();
        const QImage shot = sheet->grab().toImage();
        // The body and the button strip are one colour.
        const QColor body = shot.pixelColor(sheet->width() / 2, sheet->height() / 3);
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

        sheet->reject();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(dim->isVisible());
        delete sheet;
    }
    applyAppearance(u"dark"_s);
}
