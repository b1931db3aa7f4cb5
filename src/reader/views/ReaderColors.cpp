/*
 * Supplies the reader's colours, widget palette and font by asking the application's Palette for
 * fixed dark roles. The stage is the exception, a plain colour chosen by the reader's background
 * setting. palette() is built from the single colour functions, so a change to one of those it
 * uses reaches the widgets too.
 */
#include "reader/views/ReaderColors.h"

#include "components/Palette.h"

namespace ludora::ReaderColors {

using Role = Palette::Role;

QColor background() {
    return Palette::color(Role::darkBackground, true);
}
QColor foreground() {
    return Palette::color(Role::darkInk, true);
}
QColor muted() {
    return Palette::color(Role::darkInk2, true);
}
QColor accent() {
    return Palette::color(Role::darkAccent, true);
}
QColor bar() {
    return Palette::color(Role::darkSurface, true);
}
QColor hairline() {
    return Palette::color(Role::darkLine, true);
}
QColor panelTint() {
    return Palette::color(Role::darkGlass, true);
}

QColor stageBackground(ReaderBackground background) {
    switch (background) {
    case ReaderBackground::white:
        return Qt::white;
    case ReaderBackground::grey:
        return grey();
    // Black shares its way out with numbers that have no name: a stored 7 matches no case and also
    // reaches the return below.
    case ReaderBackground::black:
        break;
    }
    return Qt::black;
}

QPalette palette() {
    QPalette p = Palette::qtPalette(true);
    // QPalette keeps colours per group; one left out would show the base palette's colours in
    // inactive windows or disabled widgets.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, background());
        p.setColor(group, QPalette::Base, background());
        p.setColor(group, QPalette::Text, foreground());
        p.setColor(group, QPalette::WindowText, foreground());
        p.setColor(group, QPalette::ButtonText, foreground());
        p.setColor(group, QPalette::PlaceholderText, muted());
        p.setColor(group, QPalette::Highlight, accent());
        p.setColor(group, QPalette::ToolTipBase, bar());
        p.setColor(group, QPalette::ToolTipText, foreground());
    }
    // Must follow the loop, which would otherwise overwrite the muted colour with the full
    // foreground.
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted());
    return p;
}

QFont font(qreal pixelSize, QFont::Weight weight) {
    return Palette::font(pixelSize, weight);
}

} // namespace ludora::ReaderColors
