#pragma once

#include "service/Comic.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace ludora {

// What the Library asks of the application around it: the section asked
// for, the unread count and the reading-list counts the sidebar shows, the
// refresh counter, navigation, the sign-in sheet and the toast. The app
// fills it from its state; tests give one of their own.
class LibraryShell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The key of the section asked for ("bookmarks" at first).
    virtual QString librarySection() const = 0;
    virtual void setLibrarySection(const QString& key) = 0;
    virtual qint64 unreadUpdates() const = 0;
    // The unread count on the sidebar and the launcher badge.
    virtual void setUnreadUpdates(qint64 count) = 0;
    virtual void setLibraryCounts(const QHash<QString, qint64>& counts) = 0;
    virtual qint64 refreshTick() const = 0;

    // A toast without an action.
    virtual void showToast(const QString& text, bool isError) = 0;
    // The comic's page on the selected tab.
    virtual void openComic(const Comic& comic) = 0;
    // Does nothing for an issue below 1; the page is raised to at least 1.
    virtual void openReader(qint64 chapter, qint64 page) = 0;
    // The reader at the comic's position, or its page without one.
    virtual void continueReading(const Comic& comic) = 0;
    // Discover at its root with reset filters, the search field not focused.
    virtual void openDiscover() = 0;
    virtual void showSignIn() = 0;

Q_SIGNALS:
    void librarySectionChanged();
    void unreadUpdatesChanged();
    // The refresh counter moved (the reader closed, the history cleared).
    void refreshRequested();
};

} // namespace ludora
