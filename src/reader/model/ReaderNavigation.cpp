#include "reader/model/ReaderNavigation.h"

#include "reader/model/ReaderAutoScroll.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "service/Comic.h"
#include "service/Prefs.h"

using namespace Qt::StringLiterals;

namespace ludora {

ReaderNavigation::ReaderNavigation(ReaderModel& model) : QObject(&model), m_model(model) {}

void ReaderNavigation::setPaged(bool flag) {
    ReaderModel& m = m_model;
    if (!m.m_chapter || m.m_paged == flag)
        return;
    const int old = m.m_current;
    m.stopAuto();
    m.leavePanels(false);
    Prefs::setComicPaged(flag, m.m_chapter->comicId);
    m.m_paged = flag;
    m.buildSpreads();
    if (flag) {
        m.m_column.set(nullptr, nullptr);
        if (!m.m_spreads.isEmpty()) {
            const QList<int>& spread = m.m_spreads[m.spreadContaining(old)];
            m.m_current = spread.isEmpty() ? old : spread.constLast();
        }
    } else {
        m.m_zoomView.set(nullptr, nullptr);
        m.m_pendingJump = old;
    }
    m.notify(ReaderChange::pages);
    m.notify(ReaderChange::position);
    m.requestImages(m.m_current);
}

void ReaderNavigation::goToIndex(int index, bool animated) {
    ReaderModel& m = m_model;
    if (m.m_pages.isEmpty())
        return;
    const int last = int(m.m_pages.size()) - 1;
    index = std::clamp(index, 0, last);
    if (!m.m_paged) {
        // A jump away from the last page leaves the end behind: the card
        // closes and comes back when the end is reached again.
        if (index != last) {
            m.m_endShown = false;
            if (m.m_endCard)
                cancelCountdown();
        }
        if (ReaderColumnPort* port = m.column(); port && port->laidOut()) {
            m.m_pendingJump.reset();
            m.m_scroll->beginJump(animated ? kSettleAnimatedMs : kSettleMs);
            port->scrollToOffset(port->topOf(index), animated);
            m.setCurrent(index);
        } else {
            m.m_pendingJump = index;
            m.setCurrent(index);
        }
        return;
    }
    const int s = m.spreadContaining(index);
    const QList<int> spread = m.m_spreads.value(s);
    if (!spread.isEmpty())
        index = spread.constLast();
    m.setCurrent(index);
    if (s == m.m_spreads.size() - 1)
        reachedEnd(false);
    else if (m.m_endCard)
        cancelCountdown();
    if (m.m_auto)
        m.restartAutoTurn();
}

void ReaderNavigation::turn(int delta, bool fromAutoTurn) {
    ReaderModel& m = m_model;
    if (m.m_pages.isEmpty())
        return;
    stopCountdown();
    if (m.m_paged) {
        const int s = m.spreadContaining(m.m_current) + delta;
        const int count = int(m.m_spreads.size());
        if (s >= count) {
            // Past the end: auto-turn ends here even when the end card was
            // already shown once (and so is not shown again).
            m.stopAuto();
            reachedEnd(fromAutoTurn);
            return;
        }
        if (s < 0)
            return;
        const QList<int>& spread = m.m_spreads[s];
        m.setCurrent(spread.isEmpty() ? 0 : spread.constLast());
        if (s == count - 1 && !fromAutoTurn)
            reachedEnd(false);
        else if (m.m_endCard && s != count - 1)
            cancelCountdown();
        if (m.m_auto && !fromAutoTurn)
            m.restartAutoTurn();
        return;
    }
    ReaderColumnPort* port = m.column();
    if (!port)
        return;
    if (delta > 0 && m.m_current >= m.m_pages.size() - 1) {
        reachedEnd(fromAutoTurn);
        return;
    }
    // Going back first returns to the top of the page being read.
    if (delta < 0 && port->visibleTop() > port->topOf(m.m_current) + 4) {
        goToIndex(m.m_current, true);
        return;
    }
    goToIndex(m.m_current + delta, true);
}

void ReaderNavigation::reachedEnd(bool byAuto) {
    ReaderModel& m = m_model;
    if (!m.m_chapter || m.m_endShown || m.panelMode())
        return;
    m.m_endShown = true;
    m.stopAuto();
    m.recordProgress();
    m.m_lastInputMs = m.m_clock->monotonicMs();
    m.publish(m.m_chrome, true, ReaderChange::chrome);
    m.markRead();
    m.publish(m.m_endCard, true, ReaderChange::chrome);
    m.peekNext();
    const qint64 next = m.m_chapter ? m.m_chapter->next : 0;
    if (byAuto && next > 0 && ReaderSettings::autoNext())
        startCountdown(next);
}

void ReaderNavigation::startCountdown(qint64 next) {
    m_countdown.reset();
    m_model.publish(m_model.m_countdown, int(kCountdownSeconds), ReaderChange::chrome);
    m_countdown = m_model.clock().after(1000, [this, next] { countdownTick(next); });
}

void ReaderNavigation::countdownTick(qint64 next) {
    ReaderModel& m = m_model;
    m_countdown.reset();
    if (!m.m_started || m.m_countdown == 0 || !m.m_endCard)
        return;
    m.publish(m.m_countdown, m.m_countdown - 1, ReaderChange::chrome);
    if (m.m_countdown != 0) {
        m_countdown = m.clock().after(1000, [this, next] { countdownTick(next); });
        return;
    }
    if (next >= 1)
        m.open(next, 1, -1, false);
}

void ReaderNavigation::stopCountdown() {
    m_countdown.reset();
    m_model.publish(m_model.m_countdown, 0, ReaderChange::chrome);
}

void ReaderNavigation::cancelCountdown() {
    stopCountdown();
    m_model.publish(m_model.m_endCard, false, ReaderChange::chrome);
}

void ReaderNavigation::openNext() {
    ReaderModel& m = m_model;
    stopCountdown();
    const qint64 target = m.m_chapter ? m.m_chapter->next : 0;
    if (target < 1) {
        backToComic();
        return;
    }
    m.open(target, 1, -1, false);
}

void ReaderNavigation::openPrevious() {
    ReaderModel& m = m_model;
    const qint64 target = m.m_chapter ? m.m_chapter->previous : 0;
    if (target < 1)
        return;
    m.open(target, 1, -1, false);
}

void ReaderNavigation::closeReader() {
    ReaderShellPort* shell = m_model.shell();
    m_model.stop();
    if (shell)
        shell->closeReader();
}

void ReaderNavigation::backToComic() {
    ReaderModel& m = m_model;
    if (!m.m_chapter) {
        closeReader();
        return;
    }
    const Comic comic(m.m_chapter->comicId, m.m_chapter->comicTitle, m.m_chapter->cover);
    ReaderShellPort* shell = m.shell();
    closeReader();
    if (shell && shell->topComicId() != comic.id)
        shell->pushComic(comic);
}

void ReaderNavigation::askGoToPage() {
    ReaderModel& m = m_model;
    const int count = int(m.m_pages.size());
    if (count < 2)
        return;
    const QString n = QString::number(count);
    ReaderPrompt prompt;
    prompt.id = ++m_prompts;
    prompt.title = u"Go to page"_s;
    prompt.placeholder = u"1–"_s + n;
    prompt.fieldName = u"Page number"_s;
    prompt.initial = QString::number(m.m_current + 1);
    prompt.message = u"This issue has "_s + n + u" pages."_s;
    prompt.ok = u"Go"_s;
    QPointer<ReaderModel> self(&m);
    prompt.done = [self, count](const QString& text) {
        if (self)
            self->goToPageEntered(text, count);
    };
    m_prompt = std::move(prompt);
    m.notify(ReaderChange::chrome);
}

void ReaderNavigation::clearGoToPrompt() {
    if (!m_prompt)
        return;
    m_prompt.reset();
    m_model.notify(ReaderChange::chrome);
}

std::optional<qint64> ReaderNavigation::parsePageNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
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
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

void ReaderNavigation::goToPageEntered(const QString& text, int count) {
    const std::optional<qint64> n = parsePageNumber(text);
    if (n && *n >= 1 && *n <= count) {
        goToIndex(int(*n - 1), false);
        return;
    }
    m_model.showToast(u"Enter a page from 1 to "_s + QString::number(count) + u"."_s, false);
}

// The model's facade ----------------------------------------------------

void ReaderModel::setPaged(bool flag) {
    m_navigation->setPaged(flag);
}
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
