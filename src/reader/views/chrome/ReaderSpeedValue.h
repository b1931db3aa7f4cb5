#pragma once

class QWidget;

namespace ludora {

class ReaderModel;

// Makes `widget` read to a screen reader as a spin box whose value is the
// auto-scroll speed level (1 to 10), which it may also set: the speed shown
// in the control bar and in the auto-scroll pill.
void showSpeedAsValue(QWidget* widget, ReaderModel& model);
// Tells a screen reader the speed shown by `widget` changed.
void announceSpeedChange(QWidget* widget, const ReaderModel& model);

} // namespace ludora
