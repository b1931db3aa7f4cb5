/*
 * Fills the Library's list for one section at a time from the downloads folder, the local history
 * or the service, and announces each change through signals. Loads are coroutines that may
 * overlap, so what they need later is copied before they wait. Afterwards two separate checks
 * decide what a reply may touch: the token guards the list, the error and the loading flag, while
 * the user id guards the account-wide counts. A load overtaken by a newer reset leaves the loading
 * flag alone, since it now belongs to that reset.
 */
#include "library/LibraryModel.h"

#include "library/LibraryShell.h"
#include "service/Api.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/OwnedCall.h"
#include "service/ReadingStatuses.h"
#include "service/ServiceActions.h"
#include "service/TextFunctions.h"

#include <QCollator>
#include <QtConcurrent>
#include <algorithm>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

struct Scan {
    QList<Downloads::Item> items;
    qint64 bytes = 0;
};

// Runs on a worker thread, so it works from its own copy of the path and touches no model state.
Scan scanDownloads(const QString& directory) {
    return Scan{Downloads::itemsIn(directory), folderSize(directory)};
}

} // namespace

LibraryModel::LibraryModel(Api& api, LibraryShell* shell, Downloads* downloads, QObject* parent)
    : QObject(parent), m_api(&api), m_shell(shell), m_downloadStore(downloads) {}

LibraryModel::~LibraryModel() = default;

Downloads& LibraryModel::downloadStore() const {
    return m_downloadStore ? *m_downloadStore : Downloads::shared();
}

// Returns 0 while signed out, the same value m_itemsUser gets for local lists, so signing in
// afterwards counts as a change of account.
qint64 LibraryModel::userId() const {
    return m_api->user() ? jsonInt(*m_api->user(), "id", 0) : 0;
}

void LibraryModel::showToast(const QString& text, bool isError) {
    if (m_shell)
        m_shell->showToast(text, isError);
}

QString LibraryModel::updateLine(const Comic& comic) {
    QString line;
    // Counts of 0 and 1 share the singular wording.
    if (comic.newCount < 2)
        line = u"New: Issue "_s + comic.issueLabel;
    else
        line = QString::number(comic.newCount) + u" new issues · latest "_s + comic.issueLabel;
    return line + (comic.unreadCount != 0 ? u" · unread"_s : u" · read"_s);
}

QString LibraryModel::savedLine(const Comic& comic) {
    QString line = u"Issue "_s + comic.issueLabel + u" · Page "_s + QString::number(comic.pageNo);
    if (!comic.bookmarkNote.isEmpty())
        line += u" · "_s + bidiIsolated(comic.bookmarkNote);
    return line;
}

void LibraryModel::sortByTitle(QList<Comic>& comics) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(comics.begin(), comics.end(), [&collator](const Comic& a, const Comic& b) {
        return collator.compare(a.title, b.title) < 0;
    });
}

// Builds the whole table anew, so statuses outside readingStatuses() are ignored and missing ones
// become 0. An unchanged result sends no signal. The first reply does send one even if every list
// is empty, because a table of zeros differs from an empty one.
void LibraryModel::applyCounts(const std::optional<QJsonObject>& counts) {
    if (!counts)
        return;
    QHash<QString, qint64> next;
    for (const ReadingStatus& status : readingStatuses())
        next.insert(status.status, jsonInt(*counts, status.status, 0));
    if (next == m_counts)
        return;
    m_counts = next;
    Q_EMIT countsChanged();
    Q_EMIT changed();
}

// The strings are taken by value because the coroutine goes on after the caller's own are gone. A
// reset may start while another load runs and overtakes it; a request for the next page gives way
// instead.
QCoro::Task<> LibraryModel::load(QString section, QString sort, bool reset) {
    QPointer<LibraryModel> self(this);
    if (reset) {
        m_page = 1;
        // Cleared up front because the downloads and signed-out branches do not set it; a later
        // next-page request there ends at once.
        m_hasMore = false;
        ++m_token;
        m_section = section;
    } else if (!m_hasMore || m_loading) {
        co_return;
    }
    // Copied after the increment, so a reset holds its own number and a next page holds that of
    // the reset it continues.
    const quint64 token = m_token;

    if (section == u"downloads"_s) {
        m_loading = true;
        Q_EMIT changed();
        // The store may go before the scan ends: the scan holds only the path.
        const QString directory = downloadStore().directory();
        const Scan scan = co_await QtConcurrent::run(scanDownloads, directory);
        // The model may have been destroyed during the scan, so self is tested before m_token is
        // read.
        if (!self || token != m_token)
            co_return;
        m_downloads = scan.items;
        m_downloadBytes = scan.bytes;
        m_items.clear();
        m_itemsUser = userId();
        m_error.reset();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    // Signed out, just the history has local comics, and the other sections come out empty without
    // an error. This branch never waits, so it needs no token check.
    if (!m_api->user()) {
        QList<Comic> items;
        if (section == u"history"_s) {
            items = LocalHistory::comics(*m_api);
            if (sort == u"title"_s)
                sortByTitle(items);
        }
        m_items = items;
        m_itemsUser = 0;
        m_error.reset();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    QString action;
    Params params;
    // Kept for the check after the wait, when m_page may belong to a newer load.
    const int page = m_page;
    params.insert(u"page"_s, QString::number(page));
    if (section == u"updates"_s) {
        action = Action::updates;
    } else if (section == u"saved"_s) {
        action = Action::pageBookmarks;
    } else if (section == u"history"_s || section == u"bookmarks"_s) {
        action = Action::library;
        params.insert(u"type"_s, section);
        params.insert(u"sort"_s, sort);
    } else {
        // Any section not named above is taken as a reading-list status and sent as it is.
        action = Action::lists;
        params.insert(u"status"_s, section);
        params.insert(u"sort"_s, sort);
    }

    const qint64 user = userId();
    // Another account's comics never stay on screen while the new account's
    // first page is on its way.
    if (reset && user != m_itemsUser && !m_items.isEmpty())
        m_items.clear();
    m_loading = true;
    Q_EMIT changed();

    const OwnedReply answer = co_await ownedCall(this, m_api, action, params);
    if (answer.dropped())
        co_return;
    // The two can differ: if the user switches section during the wait, current is false but
    // sameUser stays true, so the reply's counts are still used while its comics are not.
    const bool sameUser = m_api->user() && userId() == user;
    const bool current = token == m_token;

    if (answer.error) {
        if (!current)
            co_return;
        // A failed reset, or a failure with nothing listed, puts the error in place of the list. A
        // failed next page keeps the rows and shows a toast; m_page and m_hasMore are untouched,
        // so the same page can be requested again.
        if (m_items.isEmpty() || reset) {
            m_items.clear();
            m_error = answer.error->localizedDescription();
        } else {
            showToast(answer.error->localizedDescription(), true);
        }
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    const QJsonObject& reply = *answer.reply;
    QList<Comic> comics = parseComics(reply.value(u"items"_s));
    if (section == u"updates"_s) {
        for (Comic& comic : comics)
            comic.note = updateLine(comic);
        // The reply to a first page, also after a newer load started.
        if (page == 1 && sameUser && m_shell)
            m_shell->setUnreadUpdates(jsonInt(reply, "unread", 0));
    } else if (section == u"saved"_s) {
        for (Comic& comic : comics)
            comic.note = savedLine(comic);
    } else if (action == Action::lists) {
        if (sameUser)
            applyCounts(jsonDict(reply, "counts"));
    }

    // Returns without clearing m_loading, because the newer load is the one that will.
    if (!current)
        co_return;
    if (!sameUser) {
        // The account changed under this load; the load the change starts
        // fills the list.
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    if (reset)
        m_items = comics;
    else
        m_items.append(comics);
    m_itemsUser = user;
    m_hasMore = jsonBool(reply, "has_more", false);
    // Advances only after a page was applied, so m_page is the page to ask for next: 2 once the
    // first has arrived.
    ++m_page;
    m_error.reset();
    m_loading = false;
    Q_EMIT changed();
}

// Asks for the first page of one list just for the counts that come with it; the comics in the
// reply are not used. It leaves the token alone and so does not disturb a running load.
QCoro::Task<> LibraryModel::loadCounts() {
    QPointer<LibraryModel> self(this);
    if (!m_api->user() || !jsonBool(m_api->flags(), "features", false)) {
        // Signals only if there was something to clear, so repeated calls while signed out stay
        // silent.
        if (!m_counts.isEmpty()) {
            m_counts.clear();
            Q_EMIT countsChanged();
            Q_EMIT changed();
        }
        co_return;
    }
    const qint64 user = userId();
    Params params;
    params.insert(u"status"_s, u"reading"_s);
    params.insert(u"page"_s, u"1"_s);
    params.insert(u"sort"_s, u"recent"_s);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::lists, params);
    // A failure changes nothing; a reply for an account that is gone neither.
    if (!answer.reply || !self || !m_api->user() || userId() != user)
        co_return;
    applyCounts(jsonDict(*answer.reply, "counts"));
}

QCoro::Task<> LibraryModel::removeSavedPage(Comic comic) {
    QPointer<LibraryModel> self(this);
    Params params;
    params.insert(u"chapter_id"_s, QString::number(comic.chapterId));
    params.insert(u"page_no"_s, QString::number(comic.pageNo));
    params.insert(u"save"_s, u"0"_s);
    const OwnedReply answer = co_await ownedCall(this, m_api, Action::pageBookmark, params);
    if (answer.dropped())
        co_return;
    if (answer.error) {
        showToast(answer.error->localizedDescription(), true);
        co_return;
    }
    // Only from the saved pages: another section's rows at the same issue
    // and page are not this saved page.
    if (m_section == u"saved"_s) {
        // Matches issue and page together, because one issue can have several saved pages and the
        // others must stay.
        const auto removed = m_items.removeIf([&comic](const Comic& item) {
            return item.chapterId == comic.chapterId && item.pageNo == comic.pageNo;
        });
        if (removed > 0)
            Q_EMIT changed();
    }
    // Shown even if the user has moved to another section, since the service has removed the page
    // either way.
    showToast(u"Saved page removed"_s, false);
}

} // namespace ludora
