#include "reader/views/ReaderColors.h"

#include <QApplication>

namespace ludora::ReaderColors {

QColor stageBackground(int background) {
    if (background == 2)
        return Qt::white;
    if (background == 1)
        return grey();
    return Qt::black;
}

QPalette palette() {
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, background());
        p.setColor(group, QPalette::Base, background());
        p.setColor(group, QPalette::AlternateBase, emptySlot());
        p.setColor(group, QPalette::Button, emptySlot());
        p.setColor(group, QPalette::Text, foreground());
        p.setColor(group, QPalette::WindowText, foreground());
        p.setColor(group, QPalette::ButtonText, foreground());
        p.setColor(group, QPalette::PlaceholderText, muted());
        p.setColor(group, QPalette::Highlight, accent());
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, emptySlot());
        p.setColor(group, QPalette::ToolTipText, foreground());
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted());
    return p;
}

QFont font(int pixelSize, QFont::Weight weight) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

} // namespace ludora::ReaderColors
