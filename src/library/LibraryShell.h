#pragma once

#include "service/NavigationShell.h"

#include <QHash>
#include <QString>

namespace ludora {

// What the Library asks of the application around it besides the comic,
// the reader and the toasts: the section asked for, the unread count and the
// reading-list counts the sidebar shows, the refresh counter, the other ways
// out and the sign-in sheet. The app fills it from its state; tests give one
// of their own.
class LibraryShell : public NavigationShell {
    Q_OBJECT
public:
    using NavigationShell::NavigationShell;

    // The key of the section asked for ("bookmarks" at first).
    virtual QString librarySection() const = 0;
    virtual void setLibrarySection(const QString& key) = 0;
    virtual qint64 unreadUpdates() const = 0;
    // The unread count on the sidebar and the launcher badge.
    virtual void setUnreadUpdates(qint64 count) = 0;
    virtual void setLibraryCounts(const QHash<QString, qint64>& counts) = 0;
    virtual qint64 refreshTick() const = 0;

    // The reader at the comic's position, or its page without one.
    virtual void continueReading(const Comic& comic) = 0;
    // Discover at its root with reset filters, the search field not focused.
    virtual void openDiscover() = 0;
    virtual void showSignIn() = 0;

Q_SIGNALS:
    void librarySectionChanged();
    void unreadUpdatesChanged();
};

} // namespace ludora
