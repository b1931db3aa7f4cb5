#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace ludora {

// One row of the comic page's pop-up menus. A row without an action is a
// separator line.
struct DetailMenuItem {
    QString title;
    std::optional<QString> icon; // a symbol of the icons table
    bool checked = false;
    bool enabled = true;
    std::function<void()> run;

    bool isSeparator() const { return !run; }
    static DetailMenuItem separator() { return {}; }
};

// The rows as a menu: titles shown as they stand ("&" is no mnemonic),
// disabled rows greyed, checked rows marked.
QMenu* buildDetailMenu(const QList<DetailMenuItem>& items, QWidget* parent);

// Shows the rows as a pop-up menu over `anchor`'s window, at the pointer or
// at `globalPos`, and returns when it has closed; the chosen row's action
// runs after that. Nothing is shown without a window.
void popUpDetailMenu(const QList<DetailMenuItem>& items, QWidget* anchor,
                     std::optional<QPoint> globalPos = std::nullopt);

} // namespace ludora
