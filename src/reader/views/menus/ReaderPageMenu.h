#pragma once

#include <QMenu>
#include <QPointF>
#include <optional>

namespace ludora {

class ReaderModel;
struct ReaderPageAction;

// A page's actions as a menu: a right click on a page shows them at the
// pointer under a heading with the page's cast, and the More menu lists
// those of the current page. Built fresh every time, so it follows the
// saved pages, the text and the flags.
namespace ReaderPageMenu {

// The heading, a separator, then the actions.
QMenu* make(ReaderModel& model, int page, std::optional<QPointF> point, QWidget* parent);
// Appends actions to a menu, a separator before those that ask for one.
void addActions(QMenu& menu, const QList<ReaderPageAction>& actions);
// The menus of the reader, dark like it whatever the theme.
void styleMenu(QMenu& menu);

} // namespace ReaderPageMenu

} // namespace ludora
