/*
 * Turns a list of page actions into menu entries and gives the reader's menus their dark look.
 * make puts a heading on top and hands the model's list to addActions, which appends and so also
 * works on a menu that already has entries.
 */
#include "reader/views/menus/ReaderPageMenu.h"

#include "components/Icons.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"

namespace ludora::ReaderPageMenu {

void styleMenu(QMenu& menu) {
    menu.setPalette(ReaderColors::palette());
    menu.setToolTipsVisible(false);
    // The style draws separators a shade darker than the menu: on the
    // reader's near-black they would not show.
    menu.setStyleSheet(QStringLiteral("QMenu::separator { height: 1px; margin: 4px 10px;"
                                      " background: rgba(169, 179, 206, 70); }"));
}

void addActions(QMenu& menu, const QList<ReaderPageAction>& actions) {
    for (const ReaderPageAction& entry : actions) {
        if (entry.divider)
            menu.addSeparator();
        // Cast names and labels are text, never mnemonics.
        QAction* action = menu.addAction(ReaderPageActions::menuText(entry.title));
        action->setIcon(Icons::tinted(entry.symbol, ReaderColors::foreground(), ReaderColors::muted()));
        action->setIconVisibleInMenu(true);
        // Copied, because entry refers into the caller's list, which may be gone by the time the
        // user chooses.
        const auto run = entry.run;
        QObject::connect(action, &QAction::triggered, action, [run] {
            // An action may come without anything to run; choosing it then does nothing.
            if (run)
                run();
        });
    }
}

QMenu* make(ReaderModel& model, int page, std::optional<QPointF> point, QWidget* parent) {
    auto* menu = new QMenu(parent);
    styleMenu(*menu);
    menu->setAccessibleName(QStringLiteral("Page actions"));
    QAction* heading = menu->addAction(ReaderPageActions::menuText(model.menuHeading(page)));
    // Disabled, so it reads as a heading and cannot be chosen.
    heading->setEnabled(false);
    menu->addSeparator();
    addActions(*menu, model.pageActions(page, point));
    return menu;
}

} // namespace ludora::ReaderPageMenu
