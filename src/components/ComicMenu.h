#pragma once

#include "service/Comic.h"

#include <QMenu>
#include <QVariant>

namespace ludora {

struct ComicActions;

// The context menu of a comic: open, continue reading, bookmark, remove the
// bookmark, copy the web link, open it on the website.
class ComicMenu final : public QMenu {
    Q_OBJECT
public:
    // `actions`: null for ComicActions::shared().
    explicit ComicMenu(const Comic& comic, QWidget* parent = nullptr, const ComicActions* actions = nullptr);

    const Comic& comic() const { return m_comic; }

    // Opens the menu at a global position; it deletes itself when closed.
    static void popup(const Comic& comic, const QPoint& globalPos, QWidget* parent = nullptr);

    static void copyLink(const Comic& comic, const ComicActions* actions = nullptr);
    static void openOnWebsite(const Comic& comic, const ComicActions* actions = nullptr);
    // "comic.php?id=<id>" on the service's site, when it parses.
    static std::optional<QUrl> webLink(const Comic& comic, const ComicActions* actions = nullptr);

private:
    Comic m_comic;
};

// The share menu at the pointer over the active window: copy, save a picture,
// open an address in the browser, send by e-mail. Items are texts (QString),
// addresses (QUrl) and pictures (QImage or QPixmap). Nothing is shown without
// a window.
void showSharePicker(const QList<QVariant>& items, QWidget* window = nullptr);

} // namespace ludora
