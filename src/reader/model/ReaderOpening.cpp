/*
 * Opens an issue, from its id to pages on the screen, with the page text, the community extras and
 * a recap following. open() raises m_token and passes the new value to openTask(), which compares
 * it between its stages and gives up once a newer open has begun; the old issue stays in place
 * until new pages arrive. The reply is one asked for ahead, a downloaded copy or the service's
 * answer. applyChapter() then makes the page objects, sets position and spreads from them, and
 * only after that notifies. Pages count from 1 in open() and from 0 in current().
 */
#include "reader/model/ReaderModel.h"

#include "reader/model/ReaderAutoScroll.h"
#include "reader/model/ReaderLog.h"
#include "reader/model/ReaderLoops.h"
#include "reader/model/ReaderPictures.h"
#include "reader/model/ReaderServerFeatures.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"
#include "service/SharedOutcome.h"

using namespace Qt::StringLiterals;

namespace ludora {

const QString ReaderModel::kUnreachable =
    u"Can’t reach the server. Check your connection, or download issues to read them offline."_s;
const QString ReaderModel::kNoPages =
    u"No pages are available for this issue yet. Try again after the next catalog update."_s;

void ReaderModel::load() {
    // With the old issue gone first, open() has no progress to record, and a failure shows as
    // m_error instead of a toast over old pages.
    publish(m_chapter, std::optional<ChapterPages>(), ReaderChange::pages);
    if (m_requested.chapter >= 1)
        open(m_requested.chapter, m_requested.page, m_requested.bubble, false);
}

// Shared by the model and aheadTask(), so the task can still store its reply after the model has
// let go of the record.
struct ReaderModel::Ahead {
    qint64 id = 0;
    std::optional<Fetched> fetched;
    SharedOutcome done;
};

void ReaderModel::askAhead(qint64 id) {
    // One request ahead at a time, and only before the model has started.
    if (id < 1 || m_started || m_ahead)
        return;
    m_ahead = std::make_shared<Ahead>();
    m_ahead->id = id;
    aheadTask(QPointer<ReaderModel>(this), m_ahead);
}

QCoro::Task<> ReaderModel::aheadTask(QPointer<ReaderModel> self, std::shared_ptr<Ahead> ahead) {
    Fetched fetched = co_await self->fetchChapter(ahead->id, false);
    // Stored before finish(), as a waiter in fetchOpened() reads it as soon as it wakes.
    ahead->fetched = std::move(fetched);
    ahead->done.finish();
}

// The reply asked for ahead when it is for this issue, else a request now.
QCoro::Task<ReaderModel::Fetched> ReaderModel::fetchOpened(qint64 id, bool refresh) {
    // The exchange takes the record out whether or not it fits, so a reply asked for ahead serves
    // one open at most. The local pointer keeps it alive during the wait.
    if (std::shared_ptr<Ahead> ahead = std::exchange(m_ahead, nullptr);
        ahead && ahead->id == id && !refresh) {
        if (!ahead->done.done()) {
            try {
                co_await ahead->done.wait();
            } catch (const ApiError&) {
                // Never finished with an error; the reply below says what came.
            }
        }
        if (ahead->fetched)
            co_return *ahead->fetched;
        co_return Fetched{std::nullopt, kUnreachable};
    }
    co_return co_await fetchChapter(id, refresh);
}

void ReaderModel::refreshPages() {
    if (!m_chapter)
        return;
    recordProgress();
    showToast(u"Refreshing page addresses…"_s, false);
    // The current page is kept: index 4 is asked for as page 5. The refresh flag passes over both
    // a reply asked for ahead and the downloaded copy.
    open(m_chapter->id, current() + 1, -1, true);
}

void ReaderModel::open(qint64 id, qint64 page, qint64 bubble, bool refresh) {
    if (id < 1)
        return;
    // From here on, any openTask() still under way holds an older ticket and stops at its next
    // check.
    const quint64 ticket = ++m_token;
    stopAuto();
    // Must come while m_chapter and the position still belong to the issue being left.
    if (m_chapter)
        recordProgress();
    leavePanel();
    cancelCountdown();
    m_requested = Requested{id, page, bubble};
    m_error.reset();
    m_loading = true;
    // One notice for the request, the error and the loading state written above.
    notify(ReaderChange::pages);
    openTask(QPointer<ReaderModel>(this), ticket, id, page, bubble, refresh);
}

QCoro::Task<> ReaderModel::openTask(QPointer<ReaderModel> self, quint64 ticket, qint64 id, qint64 page,
                                    qint64 bubble, bool refresh) {
    const Fetched fetched = co_await self->fetchOpened(id, refresh);
    if (!self || self->m_token != ticket)
        co_return; // a newer open owns the model
    if (fetched.chapter && !fetched.chapter->pages.isEmpty()) {
        self->m_loading = false; // told with the pages, after their files are asked for
        const ChapterPages issue = *fetched.chapter;
        // Worked out before applyChapter() replaces m_chapter; afterwards the comparison would
        // always hold.
        const bool sameComic = self->m_chapter && self->m_chapter->comicId == issue.comicId;
        // Read before this open records anything.
        const std::optional<LocalHistory::Entry> entry = LocalHistory::entry(issue.comicId, *self->m_api);
        const double nowMs = double(self->m_clock->wallNow().toMSecsSinceEpoch());
        // Without a history entry this is false, so a comic that was never read gets no recap.
        const bool stale = entry && nowMs - entry->updatedAt >= double(kStaleHistoryMs);
        self->applyChapter(issue, page);
        if (bubble >= 0)
            self->highlightBubble(int(page), int(bubble));
        if (self->hasPageText()) {
            // The shown pages' files first: a request beside them slows them.
            co_await self->m_pictures->shownFiles();
            if (!self || self->m_token != ticket)
                co_return;
            co_await self->loadText(false);
            if (!self || self->m_token != ticket)
                co_return;
            // Again, now that the bubble's box is known.
            if (bubble >= 0)
                self->highlightBubble(int(page), int(bubble));
        }
        if (self->hasCommunity()) {
            co_await self->m_pauses->pause(1500);
            if (!self || self->m_token != ticket)
                co_return;
            co_await self->loadExtras();
            if (!self)
                co_return;
        }
        // The recap is for someone coming back to a comic after a while: the issue has a
        // predecessor, was opened at its start, and no issue of the same comic was open just
        // before.
        if (self->hasCommunity() && issue.previous >= 1 && page <= 1 && !sameComic && stale &&
            self->m_token == ticket)
            co_await self->loadRecapTask(true);
        co_return;
    }
    self->publish(self->m_loading, false, ReaderChange::pages);
    if (fetched.chapter)
        qCWarning(lcReader).noquote() << "issue" << id << "has no pages";
    // A reply without pages and a missing reply get different texts; the service's own message is
    // used for the latter when there is one.
    const QString message = fetched.chapter ? kNoPages : fetched.message.value_or(kUnreachable);
    // With an issue still on screen the failure is only a toast and reading goes on; without one
    // the message takes the place of the pages.
    if (!self->m_chapter)
        self->publish(self->m_error, std::optional<QString>(message), ReaderChange::pages);
    else
        self->showToast(message, true);
}

QCoro::Task<ReaderModel::Fetched> ReaderModel::fetchChapter(qint64 id, bool refresh) {
    // Held weakly because it is used again after the wait for the service.
    QPointer<Downloads> downloads(m_downloads);
    if (!refresh && downloads) {
        if (auto copy = downloads->chapter(id))
            co_return Fetched{copy, std::nullopt};
    }
    Params params{{u"chapter_id"_s, QString::number(id)}};
    if (refresh)
        params.insert(u"refresh"_s, u"1"_s);
    std::optional<QString> message;
    // The client owns the call, as the reader checks for itself that it is
    // still wanted.
    const OwnedReply answer = co_await ownedCall(m_api, m_api, Action::chapter, params);
    if (answer.reply)
        co_return Fetched{ChapterPages::fromJson(*answer.reply), std::nullopt};
    // An error with status 0 counts as not having reached the server, so its own message is
    // replaced by the general one.
    message = answer.error && answer.error->status != 0 ? answer.error->message : kUnreachable;
    if (answer.error)
        qCWarning(lcReader).noquote() << "issue" << id << "did not open:" << failureKind(*answer.error);
    // The second look helps a failed refresh, which skipped the copy above, and an issue whose
    // download finished during the request.
    if (downloads) {
        if (auto copy = downloads->chapter(id))
            co_return Fetched{copy, std::nullopt};
    }
    co_return Fetched{std::nullopt, message};
}

void ReaderModel::applyChapter(const ChapterPages& chapter, qint64 page) {
    m_chapter = chapter;
    m_paged = Prefs::comicPaged(chapter.comicId);
    m_rtl = Prefs::comicRightToLeft(chapter.comicId);
    m_features->issueChanged(chapter.savedPages);
    m_marked = false;
    m_pictures->issueChanged();
    m_scroll->issueChanged();
    ++m_pageSet;
    QList<std::shared_ptr<ReaderPage>> pages;
    pages.reserve(chapter.pages.size());
    // New page objects are made for each open, even of the same issue. A missing thumbnail address
    // becomes an empty string, as value() does not fail past the end of the list.
    for (qsizetype i = 0; i < chapter.pages.size(); ++i)
        pages.append(std::make_shared<ReaderPage>(int(i), chapter.pages[i], chapter.thumbs.value(i)));
    m_pages = pages;
    // The position is in place before the spreads are published: the views
    // made for the new pages on that change start from it.
    const int target = int(std::clamp<qint64>(page - 1, 0, m_pages.size() - 1));
    // The target was clamped to the pages there are: page 30 of 20 gives index 19, and page 0
    // gives index 0. This needs at least one page, which openTask() checks, and m_pages already
    // set, as spreadsFor() counts them.
    m_navigation->issueChanged(target, !m_paged, spreadsFor());
    // The shown pages' files are asked for before the views are made for the
    // new pages. A column's shown pages are known only once it has them.
    const bool early = m_paged;
    if (early)
        requestImages(current());
    notify(ReaderChange::pages);
    notify(ReaderChange::position);
    // A column already laid out scrolls there now; one still without a
    // size does when its first layout comes.
    columnMetrics();
    m_comments->setChapter(chapter, m_showComments);
    if (!early)
        requestImages(current());
    scheduleSave();
    showChrome();
}

void ReaderModel::buildSpreads() {
    m_navigation->setSpreads(spreadsFor());
}

QList<QList<int>> ReaderModel::spreadsFor() const {
    const bool two = spreadsShown();
    QList<QList<int>> spreads;
    const int count = int(m_pages.size());
    // The first page stands alone and the rest pair up, with a single one left over at times: six
    // pages give {0}, {1, 2}, {3, 4}, {5}. Without double spreads each page is its own, and no
    // pages give an empty list.
    for (int i = 0; i < count;) {
        if (i != 0 && two && i + 1 < count) {
            spreads.append(QList<int>{i, i + 1});
            i += 2;
        } else {
            spreads.append(QList<int>{i});
            i += 1;
        }
    }
    return spreads;
}

void ReaderModel::setStageSize(double width, double height) {
    const bool before = spreadsShown();
    m_stageSize = QSizeF(width, height);
    if (m_paged && before != spreadsShown() && !m_pages.isEmpty()) {
        // Kept across the rebuild so the reader stays at the same place: going from single pages
        // to pairs, page 1 becomes 2, the end of {1, 2}; going back, page 2 stays 2.
        const int old = current();
        buildSpreads();
        m_navigation->setCurrent(spreads()[spreadContaining(old)].constLast());
    }
}

void ReaderModel::markRead() {
    if (!m_chapter || m_marked)
        return;
    // Set before the request, so it goes out once at most for an opened issue, failed or not;
    // applyChapter() clears it.
    m_marked = true;
    if (m_api->user() && jsonBool(m_api->flags(), u"features"_s, false))
        markReadTask(QPointer<Api>(m_api), m_chapter->id);
}

// Depends on the service alone, so the mark still goes through when the reader closes right after
// the last page.
QCoro::Task<> ReaderModel::markReadTask(QPointer<Api> api, qint64 id) {
    if (!api)
        co_return;
    const Params params{{u"chapter_id"_s, QString::number(id)}, {u"read"_s, u"1"_s}, {u"upto"_s, u"0"_s}};
    // The service keeps its own read marks: a failure is not told.
    const OwnedReply answer = co_await ownedCall(api, api, Action::markRead, params);
    if (answer.error)
        qCWarning(lcReader).noquote() << "issue" << id << "not marked read:" << failureKind(*answer.error);
}

} // namespace ludora
