#pragma once

namespace ludora {

// Tool tips that carry outside text are escaped rich text ("<qt>Salt
// &amp; Lantern</qt>"), and a screen reader reads a widget's tool tip as its
// description when it has none of its own. Once installed, every rich-text
// tool tip set on a widget also becomes its description as plain text (and
// without isolation marks), unless the widget was given a description of its
// own. Installed once for the application.
void installPlainToolTipDescriptions();

} // namespace ludora
