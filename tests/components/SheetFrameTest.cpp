// A dialog dressed as a sheet: one surface with an edge, the window's page
// dimmed only while it is shown.
#include "components/SheetFrame.h"
#include "components/Palette.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;

namespace {

// Searches the whole tree below the window by object name, so it also finds a dimmer left over
// from another dialog. Hidden ones are passed over, and since a child is visible only if its
// parents are, the window must be shown first.
QList<QWidget*> visibleDimmers(const QWidget& window) {
    QList<QWidget*> shown;
    for (QWidget* dim : window.findChildren<QWidget*>(u"sheetDimmer"_s))
        if (dim->isVisible())
            shown.append(dim);
    return shown;
}

} // namespace

TEST(SheetFrame, DimsTheWindowOnlyWhileTheDialogIsShown) {
    for (const QString& theme : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(theme.toStdString());
        applyAppearance(theme);
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* inner = new QWidget(&window); // the dialog may belong to any widget of the window
        auto* dialog = new QDialog(inner);
        dialog->resize(300, 200);
        SheetFrame* frame = SheetFrame::decorate(dialog);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(SheetFrame::decorate(dialog), frame); // once per dialog
        // Dressing the dialog alone must not dim anything; that waits until it is shown.
        EXPECT_TRUE(visibleDimmers(window).isEmpty());

        dialog->show();
        ASSERT_EQ(visibleDimmers(window).size(), 1);
        QWidget* dim = frame->dimmer();
        EXPECT_EQ(dim->geometry(), window.rect());
        // Resized while the dialog is open, so the dimmer has to follow the window and not keep
        // its first size.
        window.resize(1000, 700);
        EXPECT_EQ(dim->geometry(), window.rect());
        // Sampled under the dimmer and compared with the same spot once the dialog has closed,
        // which must then be lighter.
        const QColor page = window.grab().toImage().pixelColor(5, 5);

        // One surface and a visible edge.
        const QImage shot = dialog->grab().toImage();
        // The centre gives the surface. The edge is sampled at the middle of the top and left
        // sides, away from the corners.
        const QColor body = shot.pixelColor(dialog->width() / 2, dialog->height() / 2);
        EXPECT_EQ(body.rgb(), Palette::surface().rgb());
        EXPECT_NE(shot.pixelColor(dialog->width() / 2, 0).rgb(), body.rgb());
        EXPECT_NE(shot.pixelColor(0, dialog->height() / 2).rgb(), body.rgb());

        dialog->reject();
        EXPECT_TRUE(visibleDimmers(window).isEmpty());
        EXPECT_GT(window.grab().toImage().pixelColor(5, 5).lightness(), page.lightness());

        // Open again, then gone while open: the page does not stay dim.
        dialog->open();
        EXPECT_EQ(visibleDimmers(window).size(), 1);
        // Turns null when the dimmer is destroyed, so the last check tells a deleted dimmer from
        // one that is merely hidden while the window lives on.
        QPointer<QWidget> watched = frame->dimmer();
        delete dialog;
        EXPECT_TRUE(visibleDimmers(window).isEmpty());
        EXPECT_TRUE(watched.isNull());
    }
    applyAppearance(u"dark"_s);
}

TEST(SheetFrame, KeepsItsOwnBackgroundOrDrawsDarkOnRequest) {
    applyAppearance(u"light"_s);
    struct Case {
        const char* name;
        SheetFrame::Look look;
        QColor body;
    };
    QDialog probe;
    probe.resize(10, 10);
    // The background of an undressed dialog, taken under the same light theme, is what a frame
    // without a colour of its own must leave in place.
    const QColor own = probe.grab().toImage().pixelColor(5, 5);
    // The second row asks for the dark surface while the application is light, so it fails if the
    // frame follows the current theme.
    const QList<Case> cases = {
        {"own background", SheetFrame::Look{std::nullopt}, own},
        {"always dark", SheetFrame::Look{Palette::Role::surface, true},
         Palette::color(Palette::Role::surface, true)},
        {"page colour", SheetFrame::Look{Palette::Role::background}, Palette::background()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog; // no window: nothing to dim, nothing breaks
        dialog.resize(200, 120);
        SheetFrame* frame = SheetFrame::decorate(&dialog, c.look);
        dialog.show();
        EXPECT_EQ(frame->dimmer(), nullptr);
        const QImage shot = dialog.grab().toImage();
        EXPECT_EQ(shot.pixelColor(100, 60).rgb(), c.body.rgb());
        // The edge at the top must stand out from the body in all three looks.
        EXPECT_NE(shot.pixelColor(100, 0).rgb(), c.body.rgb());
    }
    applyAppearance(u"dark"_s);
}
