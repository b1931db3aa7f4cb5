#pragma once

#include "service/NavigationShell.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace ludora {

// What Home asks of the application around it besides the comic, the
// reader and the toasts: the other ways out, the unread count on the sidebar
// and the launcher, and what it watches (the selected tab, the page over
// Home). The app fills it from its state; tests give one of their own.
class HomeShell : public NavigationShell {
    Q_OBJECT
public:
    using NavigationShell::NavigationShell;

    // The sidebar's unread count and the launcher badge.
    virtual void setUnreadUpdates(qint64 count) = 0;
    // A random comic's page, or its failure as a toast. Never throws.
    virtual QCoro::Task<> openRandomComic() = 0;

    // Discover with all five filters replaced.
    virtual void openDiscover(const QString& sort, double minimum, const QString& genre,
                              const QString& status) = 0;
    virtual void openCategory(const QString& name) = 0;
    virtual void openCollection(qint64 id, const QString& title) = 0;
    virtual void openQuotes() = 0;
    virtual void openLibrary(const QString& section) = 0;
    virtual void showCategories() = 0;

    // Home is the selected tab.
    virtual bool homeSelected() const = 0;
    // Home is what the user sees: its tab selected, no page pushed over it,
    // no reader open.
    virtual bool homeUncovered() const = 0;

Q_SIGNALS:
    // Another tab was selected, or Home again.
    void tabChanged();
    // Back to the top (the selected Home tab chosen again).
    void scrollTopRequested();
};

} // namespace ludora
