/*
 * Moves the reader through an issue and on to the next one. Both modes share m_current: a paged
 * reader goes by spreads and rests on the last page of one, while a column scrolls to a page's top
 * through its port. goToIndex() and turn() lead to setCurrent(), and the end of the issue leads to
 * reachedEnd(), which shows the end card and may start the countdown that opens the next issue.
 * Page indexes count from 0 here, while open() and the go-to-page prompt count from 1.
 * issueChanged() resets the end state for a new issue.
 */
#include "reader/model/ReaderNavigation.h"

#include "reader/model/ReaderAutoScroll.h"
#include "reader/model/ReaderLog.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "service/Api.h"
#include "service/Comic.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

using namespace Qt::StringLiterals;

namespace ludora {

ReaderNavigation::ReaderNavigation(ReaderModel& model, ReaderNotices notices,
                                   std::function<void(qint64)> beginJump)
    : QObject(&model), m_model(model), m_notices(std::move(notices)), m_beginJump(std::move(beginJump)) {}

// Falls back to 0 when no spread holds the page, also when there are no spreads at all, so a
// caller must rule out an empty list before using the result as a subscript.
int ReaderNavigation::spreadContaining(int index) const {
    for (qsizetype i = 0; i < m_spreads.size(); ++i)
        if (m_spreads[i].contains(index))
            return int(i);
    return 0;
}

int ReaderNavigation::restingPage(int index) const {
    if (m_spreads.isEmpty())
        return index;
    const QList<int>& spread = m_spreads[spreadContaining(index)];
    return spread.isEmpty() ? index : spread.constLast();
}

void ReaderNavigation::setCurrent(int index) {
    m_notices.publish(m_current, index, ReaderChange::position);
}

void ReaderNavigation::setSpreads(QList<QList<int>> spreads) {
    m_notices.publish(m_spreads, std::move(spreads), ReaderChange::pages);
}

void ReaderNavigation::replaceSpreads(QList<QList<int>> spreads, bool rest) {
    m_spreads = std::move(spreads);
    // The new spreads must be stored first, as restingPage() reads them. With spreads {0}, {1, 2}
    // and page 1 current, resting makes 2 the current page.
    if (rest)
        m_current = restingPage(m_current);
}

void ReaderNavigation::issueChanged(int current, bool jump, QList<QList<int>> spreads) {
    // The fields are written directly, without a notice from here: ReaderModel::applyChapter()
    // tells of the pages and the position once both are in place.
    m_endShown = false;
    m_endCard = false;
    m_countdown = 0;
    m_countdownTimer.reset();
    m_spreads = std::move(spreads);
    // A column keeps the exact page and holds it as a pending jump as well. A paged reader moves
    // to the last page of the spread, looked up in the spreads stored just above.
    m_current = jump ? current : restingPage(current);
    m_pendingJump = jump ? std::optional<int>(current) : std::nullopt;
    m_peekCover.clear();
}

void ReaderNavigation::leftTheEnd(bool closeCard) {
    m_endShown = false;
    // Closing goes through cancelCountdown(), so a countdown under way cannot open the next issue
    // after the reader has moved back.
    if (closeCard && m_endCard)
        cancelCountdown();
}

void ReaderNavigation::goToIndex(int index, bool animated) {
    ReaderModel& m = m_model;
    if (m.pages().isEmpty())
        return;
    const int last = int(m.pages().size()) - 1;
    // With 20 pages, -1 becomes 0 and 25 becomes 19, so callers may pass an index beyond either
    // end.
    index = std::clamp(index, 0, last);
    if (!m.paged()) {
        // A jump away from the last page leaves the end behind: the card
        // closes and comes back when the end is reached again.
        if (index != last)
            leftTheEnd(true);
        if (ReaderColumnPort* port = m.column(); port && port->laidOut()) {
            // An older pending jump is dropped, or it could pull the column away later. The
            // tracking is told of the jump before the scroll starts, so that it knows the movement
            // as a programmatic one.
            m_pendingJump.reset();
            m_beginJump(animated ? kSettleAnimatedMs : kSettleMs);
            port->scrollToOffset(port->topOf(index), animated);
            m.setCurrent(index);
        } else {
            // Page tops are not available before the layout, so the jump is kept until then; a
            // later call replaces it.
            m_pendingJump = index;
            m.setCurrent(index);
        }
        return;
    }
    const int s = spreadContaining(index);
    const QList<int> spread = m_spreads.value(s);
    if (!spread.isEmpty())
        index = spread.constLast();
    m.setCurrent(index);
    // Jumping onto the last spread counts as reaching the end, but with byAuto false it starts no
    // countdown.
    if (s == m_spreads.size() - 1)
        reachedEnd(false);
    else if (m_endCard)
        cancelCountdown();
    if (m.autoScroll())
        m.restartAutoTurn();
}

void ReaderNavigation::turn(int delta, bool fromAutoTurn) {
    ReaderModel& m = m_model;
    if (m.pages().isEmpty())
        return;
    stopCountdown();
    if (m.paged()) {
        // With spreads {0}, {1, 2}, {3} and page 2 current, the current spread is 1; a delta of 1
        // gives s = 2, the last one, and page 3 becomes current.
        const int s = spreadContaining(m_current) + delta;
        const int count = int(m_spreads.size());
        if (s >= count) {
            // Past the end: auto-turn ends here even when the end card was
            // already shown once (and so is not shown again).
            m.stopAuto();
            reachedEnd(fromAutoTurn);
            return;
        }
        if (s < 0)
            return;
        const QList<int>& spread = m_spreads[s];
        m.setCurrent(spread.isEmpty() ? 0 : spread.constLast());
        // An automatic turn onto the last spread does not end the issue yet, so that spread still
        // gets its time on screen. The next automatic turn runs past the end and calls
        // reachedEnd(true), which may start the countdown.
        if (s == count - 1 && !fromAutoTurn)
            reachedEnd(false);
        else if (m_endCard && s != count - 1)
            cancelCountdown();
        if (m.autoScroll() && !fromAutoTurn)
            m.restartAutoTurn();
        return;
    }
    ReaderColumnPort* port = m.column();
    if (!port)
        return;
    if (delta > 0 && m_current >= m.pages().size() - 1) {
        reachedEnd(fromAutoTurn);
        return;
    }
    // Going back first returns to the top of the page being read.
    if (delta < 0 && port->visibleTop() > port->topOf(m_current) + 4) {
        // The margin is 4: with the page's top at 1000, a view at 1004 goes on to the page before,
        // while one at 1005 returns to 1000 first.
        goToIndex(m_current, true);
        return;
    }
    // On the first page a step back gives -1, which goToIndex() clamps to 0.
    goToIndex(m_current + delta, true);
}

void ReaderNavigation::reachedEnd(bool byAuto) {
    ReaderModel& m = m_model;
    // m_endShown keeps a second arrival from repeating the steps below until leftTheEnd() or
    // issueChanged() clears it.
    if (!m.chapter() || m_endShown || m.panelMode())
        return;
    m_endShown = true;
    m.stopAuto();
    m.recordProgress();
    m.showChrome();
    m.markRead();
    m_notices.publish(m_endCard, true, ReaderChange::chrome);
    m.peekNext();
    // The chapter is looked up again after the calls above instead of relying on the check at the
    // top. A next of 0 means that no issue follows.
    const qint64 next = m.chapter() ? m.chapter()->next : 0;
    if (byAuto && next > 0 && ReaderSettings::autoNext())
        startCountdown(next);
}

void ReaderNavigation::startCountdown(qint64 next) {
    m_countdownTimer.reset();
    // The value shown runs 5, 4, 3, 2, 1, 0 with one timer of 1000 ms for each step, so the next
    // issue opens after about five seconds.
    m_notices.publish(m_countdown, int(kCountdownSeconds), ReaderChange::chrome);
    m_countdownTimer = m_model.clock().after(1000, [this, next] { countdownTick(next); });
}

void ReaderNavigation::countdownTick(qint64 next) {
    ReaderModel& m = m_model;
    m_countdownTimer.reset();
    // A tick that still arrives after the model or the countdown was stopped, or the card was
    // closed, must not open anything.
    if (!m.started() || m_countdown == 0 || !m_endCard)
        return;
    m_notices.publish(m_countdown, m_countdown - 1, ReaderChange::chrome);
    if (m_countdown != 0) {
        m_countdownTimer = m.clock().after(1000, [this, next] { countdownTick(next); });
        return;
    }
    if (next >= 1)
        m.open(next, 1, -1, false);
}

void ReaderNavigation::stopCountdown() {
    m_countdownTimer.reset();
    m_notices.publish(m_countdown, 0, ReaderChange::chrome);
}

void ReaderNavigation::cancelCountdown() {
    stopCountdown();
    m_notices.publish(m_endCard, false, ReaderChange::chrome);
}

void ReaderNavigation::peekNext() {
    const std::optional<ChapterPages>& chapter = m_model.chapter();
    if (!chapter || chapter->next < 1 || chapter->next == m_peeked)
        return;
    if (m_model.downloads().isDownloaded(chapter->next))
        return;
    // Noted before the request goes out, so reaching the end again does not ask twice for the same
    // issue, even when the first look failed.
    m_peeked = chapter->next;
    peekTask(QPointer<ReaderNavigation>(this), &m_model.api(), m_model.images(), m_peeked);
}

// Static and with weak pointers taken by value, as the navigation, the service and the cache may
// each go away during a wait; they are tested again before use.
QCoro::Task<> ReaderNavigation::peekTask(QPointer<ReaderNavigation> self, QPointer<Api> api,
                                         QPointer<ImageCache> images, qint64 next) {
    if (!api)
        co_return;
    const Params params{{u"chapter_id"_s, QString::number(next)}, {u"count"_s, u"3"_s}};
    const OwnedReply answer = co_await ownedCall(self, api, Action::chapterPeek, params);
    if (answer.error)
        qCWarning(lcReader).noquote() << "no look at issue" << next << ":" << failureKind(*answer.error);
    if (!answer.reply)
        co_return;
    const QStringList addresses = jsonStringArray(*answer.reply, u"pages"_s);
    if (!self || addresses.isEmpty())
        co_return;
    // Another issue may have been opened during the request, so the cover is published only while
    // the open issue still leads to this one.
    const std::optional<ChapterPages>& chapter = self->m_model.chapter();
    if (chapter && chapter->next == next)
        self->m_notices.publish(self->m_peekCover, addresses.constFirst(), ReaderChange::chrome);
    // Fetched one after another; a failed picture does not stop the rest. The loop needs the cache
    // alone and goes on without the navigation object.
    for (const QString& address : std::as_const(addresses)) {
        if (!images)
            co_return;
        try {
            co_await images->file(address);
        } catch (...) {
            // Fetched again when that issue opens.
        }
    }
}

void ReaderNavigation::openNext() {
    ReaderModel& m = m_model;
    stopCountdown();
    const qint64 target = m.chapter() ? m.chapter()->next : 0;
    if (target < 1) {
        backToComic();
        return;
    }
    m.open(target, 1, -1, false);
}

void ReaderNavigation::openPrevious() {
    ReaderModel& m = m_model;
    const qint64 target = m.chapter() ? m.chapter()->previous : 0;
    if (target < 1)
        return;
    m.open(target, 1, -1, false);
}

void ReaderNavigation::closeReader() {
    // Taken before stop(), so the call below does not depend on what the model holds afterwards.
    ReaderShellPort* shell = m_model.shell();
    m_model.stop();
    if (shell)
        shell->closeReader();
}

void ReaderNavigation::backToComic() {
    ReaderModel& m = m_model;
    if (!m.chapter()) {
        closeReader();
        return;
    }
    // Copied out of the chapter before closeReader() stops the model.
    const Comic comic(m.chapter()->comicId, m.chapter()->comicTitle, m.chapter()->cover);
    ReaderShellPort* shell = m.shell();
    closeReader();
    // When the comic's page is already on top, pushing it again would stack it twice.
    if (shell && shell->topComicId() != comic.id)
        shell->pushComic(comic);
}

void ReaderNavigation::askGoToPage() {
    ReaderModel& m = m_model;
    const int count = int(m.pages().size());
    if (count < 2)
        return;
    const QString n = QString::number(count);
    ReaderPrompt prompt;
    // A fresh number for each question lets a new prompt be told from an earlier one with the same
    // texts.
    prompt.id = ++m_prompts;
    prompt.title = u"Go to page"_s;
    prompt.placeholder = u"1–"_s + n;
    prompt.fieldName = u"Page number"_s;
    prompt.initial = QString::number(m_current + 1);
    prompt.message = u"This issue has "_s + n + u" pages."_s;
    prompt.ok = u"Go"_s;
    QPointer<ReaderModel> self(&m);
    // count is the number of pages at the time of asking. Should the issue change while the prompt
    // is open, goToIndex() still clamps to the pages there are.
    prompt.done = [self, count](const QString& text) {
        if (self)
            self->goToPageEntered(text, count);
    };
    m_prompt = std::move(prompt);
    m_notices.changed(ReaderChange::chrome);
}

void ReaderNavigation::clearGoToPrompt() {
    if (!m_prompt)
        return;
    m_prompt.reset();
    m_notices.changed(ReaderChange::chrome);
}

std::optional<qint64> ReaderNavigation::parsePageNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign end up here: there is no digit to read.
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // A number this long is no page of any issue; it must not wrap round.
        if (value > 100'000'000'000LL)
            return std::nullopt;
        // "+12" gives 1 and then 1 * 10 + 2 = 12. As value is at most 100'000'000'000 before this
        // step, the result stays far below the limit of qint64.
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

void ReaderNavigation::goToPageEntered(const QString& text, int count) {
    const std::optional<qint64> n = parsePageNumber(text);
    // The range is checked in qint64 before the cast to int. "0" and "-3" parse well but fall
    // outside it and lead to the toast.
    if (n && *n >= 1 && *n <= count) {
        goToIndex(int(*n - 1), false);
        return;
    }
    m_model.showToast(u"Enter a page from 1 to "_s + QString::number(count) + u"."_s, false);
}

// The model's facade ----------------------------------------------------

void ReaderModel::goToIndex(int index, bool animated) {
    m_navigation->goToIndex(index, animated);
}
void ReaderModel::turn(int delta, bool fromAutoTurn) {
    m_navigation->turn(delta, fromAutoTurn);
}
void ReaderModel::reachedEnd(bool byAuto) {
    m_navigation->reachedEnd(byAuto);
}
void ReaderModel::openNext() {
    m_navigation->openNext();
}
void ReaderModel::openPrevious() {
    m_navigation->openPrevious();
}
void ReaderModel::backToComic() {
    m_navigation->backToComic();
}
void ReaderModel::closeReader() {
    m_navigation->closeReader();
}
void ReaderModel::startCountdown(qint64 next) {
    m_navigation->startCountdown(next);
}
void ReaderModel::cancelCountdown() {
    m_navigation->cancelCountdown();
}
void ReaderModel::askGoToPage() {
    m_navigation->askGoToPage();
}
void ReaderModel::goToPageEntered(const QString& text, int count) {
    m_navigation->goToPageEntered(text, count);
}
const std::optional<ReaderPrompt>& ReaderModel::goToPrompt() const {
    return m_navigation->goToPrompt();
}
void ReaderModel::clearGoToPrompt() {
    m_navigation->clearGoToPrompt();
}

} // namespace ludora
