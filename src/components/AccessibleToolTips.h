#pragma once

#include <QString>

class QWidget;

namespace ludora {

// Tool tip text for outside text: escaped, so Qt never reads it as markup.
QString plainToolTip(const QString& text);
// Gives a widget `text` as its tool tip, escaped as above, and the same text
// plain as its accessible description: screen readers would otherwise be
// handed the tool tip's markup.
void setPlainToolTip(QWidget* widget, const QString& text);

// Tool tips that carry outside text are escaped rich text ("<qt>Salt
// &amp; Lantern</qt>"), and a screen reader reads a widget's tool tip as its
// description when it has none of its own. Once installed, every rich-text
// tool tip set on a widget also becomes its description as plain text (and
// without isolation marks), unless the widget was given a description of its
// own. Installed once for the application.
void installPlainToolTipDescriptions();

} // namespace ludora
