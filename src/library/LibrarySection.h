#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace ludora {

// One section of the Library: its key (also what AppState's
// librarySection holds), title, symbol and the number its chip shows
// (0: none).
struct LibrarySection {
    QString key;
    QString title;
    QString icon;
    qint64 count = 0;

    friend bool operator==(const LibrarySection&, const LibrarySection&) = default;

    // The sections present for an account and the service's flags, in order:
    // bookmarks, new issues (signed in), the four reading lists (with the
    // lists flag), history, saved pages (signed in, with the flag) and
    // downloads.
    static QList<LibrarySection> list(bool signedIn, const QJsonObject& flags, qint64 unread,
                                      const QHash<QString, qint64>& counts);
    // `asked` when it is one of `sections`, else the first ("bookmarks").
    static QString current(const QList<LibrarySection>& sections, const QString& asked);
    // "Reading", or "Reading  12" ("99+" above 99).
    static QString chipTitle(const LibrarySection& section);

    // The line after the section's title in the page's note, when it has one.
    static std::optional<QString> subtitle(const QString& current, bool signedIn, qint64 downloadBytes);
    static bool showsSort(const QString& current, bool signedIn);
    // The first sort chip: "Recently read" in the history, "Recent" elsewhere.
    static QString recentTitle(const QString& current);

    // What the page reloads on: a change of either key.
    static QString loadKey(const QString& current, const QString& sort, qint64 userId, qint64 refreshTick,
                           int downloadsVersion);
    static QString countsKey(qint64 userId, bool lists, qint64 refreshTick);

    // The block shown when a section has nothing to list.
    struct EmptyState {
        QString icon;
        QString title;
        QString text;
        bool discover = false; // a "Discover comics" button
    };
    static EmptyState emptyState(const QString& current, bool signedIn);
};

} // namespace ludora
