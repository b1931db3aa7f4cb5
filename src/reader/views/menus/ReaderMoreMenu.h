#pragma once

#include <QMenu>

namespace ludora {

class Downloads;
class ReaderModel;

// The control bar's More menu: going to a page, find, panel by panel, the
// recap, the current page's actions, the page look, downloading the issue,
// fresh page addresses, the comic's page and the settings. The compact bar
// leaves out the speed and spreads buttons, so its menu carries them.
// Nothing is kept: the menu is built from the model each time it opens.
namespace ReaderMoreMenu {

QMenu* make(ReaderModel& model, bool compact, QWidget* parent);

// The download entry: follows the store while the menu is open.
QAction* addDownloadItem(QMenu& menu, ReaderModel& model, Downloads& downloads, qint64 issue);

} // namespace ReaderMoreMenu

} // namespace ludora
