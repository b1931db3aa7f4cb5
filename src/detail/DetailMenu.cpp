/*
 * Turns a list of menu rows into a QMenu, shows it and runs the chosen row's action once the menu
 * has been deleted.
 */
#include "detail/DetailMenu.h"

#include "components/Icons.h"
#include "components/Palette.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ludora {

QMenu* buildDetailMenu(const QList<DetailMenuItem>& items, QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (const DetailMenuItem& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        // A single "&" would become a mnemonic and vanish.
        QAction* action = menu->addAction(QString(item.title).replace(u"&"_s, u"&&"_s));
        action->setEnabled(item.enabled);
        if (item.checked) {
            // An action ignores setChecked() until it is checkable, so this comes first.
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.icon)
            action->setIcon(Icons::tinted(*item.icon, Palette::ink(), Palette::ink3()));
        // The row's index in `items`, separators included: for title, separator, title the actions
        // carry 0 and 2. popUpDetailMenu() finds the chosen row by it.
        action->setData(QVariant::fromValue(qsizetype(&item - items.data())));
    }
    return menu;
}

void popUpDetailMenu(const QList<DetailMenuItem>& items, QWidget* anchor, std::optional<QPoint> globalPos) {
    QWidget* window = anchor ? anchor->window() : nullptr;
    if (!window)
        return;
    // exec() runs its own event loop, in which the window may go and take its child menu along.
    // The QPointer is then null and the delete below does nothing.
    QPointer<QMenu> menu = buildDetailMenu(items, window);
    QAction* chosen = menu->exec(globalPos.value_or(QCursor::pos()));
    std::function<void()> run;
    if (chosen) {
        const auto index = chosen->data().value<qsizetype>();
        if (index >= 0 && index < items.size())
            run = items.at(index).run;
    }
    delete menu.data();
    // After the menu is gone: the action may open a sheet or leave the page.
    if (run)
        run();
}

} // namespace ludora
