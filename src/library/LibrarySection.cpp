/*
 * Decides which library sections exist and supplies their titles, symbols, notes, empty texts and
 * reload keys. Everything is a static function of its arguments with no state kept between calls,
 * so the caller passes in the sign-in state, flags and counts each time. list builds the sections,
 * and current then checks a requested key against that result; the remaining functions branch on
 * the chosen key. The key strings tie these functions together, so renaming one means changing it
 * in each of them.
 */
#include "library/LibrarySection.h"

#include "service/JsonReaders.h"
#include "service/ReadingStatuses.h"
#include "service/TextFunctions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

QString listIcon(const QString& key) {
    static const QHash<QString, QString> icons{{u"reading"_s, u"book"_s},
                                               {u"planned"_s, u"text.badge.plus"_s},
                                               {u"completed"_s, u"checkmark.circle"_s},
                                               {u"dropped"_s, u"xmark.circle"_s}};
    // A status without an entry above still gets a symbol, so a new reading status needs no change
    // here to be listed.
    return icons.value(key, u"list.bullet"_s);
}

} // namespace

QList<LibrarySection> LibrarySection::list(bool signedIn, const QJsonObject& flags, qint64 unread,
                                           const QHash<QString, qint64>& counts) {
    // Bookmarks come first and depend on no condition, so the list is not empty and current has a
    // section to fall back to.
    QList<LibrarySection> out{{u"bookmarks"_s, u"Bookmarks"_s, u"bookmark"_s, 0}};
    if (signedIn)
        out.append({u"updates"_s, u"New issues"_s, u"bell"_s, unread});
    if (jsonBool(flags, "features", false)) {
        for (const ReadingStatus& status : readingStatuses())
            out.append(
                {status.status, status.label, listIcon(status.status), counts.value(status.status, 0)});
    }
    out.append({u"history"_s, u"History"_s, u"clock.arrow.circlepath"_s, 0});
    if (signedIn && jsonBool(flags, "saved_pages", false))
        out.append({u"saved"_s, u"Saved pages"_s, u"bookmark.square"_s, 0});
    out.append({u"downloads"_s, u"Downloads"_s, u"arrow.down.circle"_s, 0});
    return out;
}

// Handles a stored choice that is no longer offered: "updates" after signing out is not in the
// list, so the first section's key is returned. With an empty list the request comes back
// unchanged, which also keeps first() from being called on it.
QString LibrarySection::current(const QList<LibrarySection>& sections, const QString& asked) {
    const bool present = std::any_of(sections.cbegin(), sections.cend(),
                                     [&asked](const LibrarySection& s) { return s.key == asked; });
    return present || sections.isEmpty() ? asked : sections.first().key;
}

QString LibrarySection::chipTitle(const LibrarySection& section) {
    // Zero and negative counts give the bare title. A count of 99 is written out, and 100 becomes
    // "99+".
    if (section.count < 1)
        return section.title;
    return section.title + u"  "_s + (section.count > 99 ? u"99+"_s : QString::number(section.count));
}

// The order of the tests matters. Downloads, updates and saved pages have their own line whatever
// the sign-in state, so they come before the general signed-in case. History gets its own line
// when signed out and otherwise falls through to the synced text; signed out, bookmarks and the
// reading lists have none.
std::optional<QString> LibrarySection::subtitle(const QString& current, bool signedIn, qint64 downloadBytes) {
    if (current == u"downloads"_s)
        return u"Stored on this computer · "_s + fileSizeText(downloadBytes);
    if (current == u"updates"_s)
        return u"New issues added after you started following"_s;
    if (current == u"saved"_s)
        return u"Pages you saved in the reader"_s;
    if (current == u"history"_s && !signedIn)
        return u"Saved on this computer only — sign in to sync"_s;
    if (signedIn)
        return u"Synced with your account"_s;
    return std::nullopt;
}

bool LibrarySection::showsSort(const QString& current, bool signedIn) {
    if (current == u"updates"_s || current == u"saved"_s || current == u"downloads"_s)
        return false;
    // What remains is bookmarks, the reading lists and history; signed out, history alone keeps
    // its sort chips.
    return signedIn || current == u"history"_s;
}

QString LibrarySection::recentTitle(const QString& current) {
    return current == u"history"_s ? u"Recently read"_s : u"Recent"_s;
}

QString LibrarySection::loadKey(const QString& current, const QString& sort, qint64 userId,
                                qint64 refreshTick, int downloadsVersion) {
    // The downloads version counts just in its own section; elsewhere it is fixed at 0, so a
    // finished download does not reload, say, the history. For "history", sort "recent", user 7,
    // tick 3 and version 5 the key is "history|recent|7|3|0".
    const int version = current == u"downloads"_s ? downloadsVersion : 0;
    return QStringList{current, sort, QString::number(userId), QString::number(refreshTick),
                       QString::number(version)}
        .join(u'|');
}

// Leaves out the section and the sort, so switching between them does not change this key. User 7
// with lists at tick 3 gives "7|true|3".
QString LibrarySection::countsKey(qint64 userId, bool lists, qint64 refreshTick) {
    return QStringList{QString::number(userId), lists ? u"true"_s : u"false"_s, QString::number(refreshTick)}
        .join(u'|');
}

LibrarySection::EmptyState LibrarySection::emptyState(const QString& current, bool signedIn) {
    if (current == u"bookmarks"_s)
        return {u"bookmark"_s, u"No bookmarks yet"_s, u"Open a comic and choose Bookmark to keep it here."_s,
                true};
    if (current == u"history"_s)
        return {u"clock"_s, u"Nothing read yet"_s,
                signedIn ? u"Comics you read while signed in appear here with your last page."_s
                         : u"Comics you open appear here with your last page."_s,
                true};
    if (current == u"updates"_s)
        return {u"bell"_s, u"No new issues yet"_s,
                u"When comics you bookmarked or are reading get new issues, they appear here."_s, false};
    if (current == u"saved"_s)
        return {u"bookmark.square"_s, u"No saved pages yet"_s,
                u"Use Save page in the reader to keep a favourite panel or a page to come back to."_s, false};
    // Takes any key not matched above, such as those of the reading lists, so a list needs no
    // branch of its own.
    return {u"list.bullet"_s, u"Nothing in this list"_s,
            u"Open a comic and choose Add to list to keep track of it."_s, true};
}

} // namespace ludora
