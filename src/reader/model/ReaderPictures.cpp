/*
 * Loads the pages' pictures so that those on screen come first. requestImages asks for the shown
 * pages at once and leaves the neighbours, the release of far pictures and the fetch-ahead to
 * requestAround, which a short timer starts. Each request runs through loadPage: fetch the file
 * with retries, decode it, then hand the result to applyImage. Loads of shown pages enter
 * m_shownWaiting and hold m_gate closed; other loads wait at that gate, and prefetching waits
 * until the set is empty. After each wait a load compares the model's token with its own and gives
 * up if another issue was opened.
 */
#include "reader/model/ReaderPictures.h"

#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderSettings.h"
#include "service/ImageCache.h"
#include "service/PrefsWatch.h"
#include "service/SharedOutcome.h"

#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

const QString ReaderPictures::kLoading = u"Loading…"_s;
const QString ReaderPictures::kRetrying = u"Retrying…"_s;
const QString ReaderPictures::kFailed = u"This page didn’t load. Click to try again."_s;

namespace {

bool isWebAddress(const QString& address) {
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

} // namespace

ReaderPictures::ReaderPictures(ReaderModel& model)
    : QObject(&model), m_model(model), m_decoder(new ReaderPageDecoder(this)), m_look(Look::now()) {
    // Read from the settings file for every turn it would cost the turn a
    // good part of its time; every write in this process is told here.
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, [this](const QString& key) {
        if (key == QLatin1String(ReaderSettings::kFilter) || key == QLatin1String(ReaderSettings::kCrop))
            m_look = Look::now();
    });
    m_aroundTimer.setSingleShot(true);
    m_aroundTimer.setInterval(kAroundDelayMs);
    connect(&m_aroundTimer, &QTimer::timeout, this, &ReaderPictures::requestAround);
}

// With page 10 current and scrolling, 11 to 13 are Next, 9 is Previous, and 14 onward or 8 and
// below are Prefetch. Live pages and the current spread are Visible wherever they lie.
ReaderPageDecoder::Priority ReaderPictures::priorityOf(int index) const {
    using P = ReaderPageDecoder::Priority;
    const int c = m_model.current();
    if (index == c || m_model.livePages().contains(index))
        return P::Visible;
    if (m_model.paged() && !m_model.spreads().isEmpty()) {
        const auto& spread = m_model.spreads().value(m_model.spreadContaining(c));
        if (spread.contains(index))
            return P::Visible;
    }
    if (index > c)
        return index <= c + 3 ? P::Next : P::Prefetch;
    return index == c - 1 ? P::Previous : P::Prefetch;
}

// Asked again by the decoder's request later on, so it reads the current page of that moment.
bool ReaderPictures::wanted(int index, quint64 token) const {
    return m_model.token() == token &&
           (std::abs(index - m_model.current()) <= kFarPage || m_model.livePages().contains(index));
}

void ReaderPictures::requestImages(int c) {
    const auto& pages = m_model.pages();
    if (pages.isEmpty())
        return;
    // What the next frame shows is asked for now; the pages around, the
    // release of far ones and the fetch-ahead wait until after that frame.
    QList<int> shownIndexes{c};
    // The current page is usually in its spread too; the second request for it ends at the loading
    // or picture check in requestImage.
    if (m_model.paged() && !m_model.spreads().isEmpty())
        shownIndexes += m_model.spreads().value(m_model.spreadContaining(c));
    for (int i : std::as_const(shownIndexes))
        if (i >= 0 && i < pages.size())
            requestImage(pages[i], m_look);
    // A running timer isn't restarted, so quick page turns can't put the work off again and again;
    // requestAround reads the current page when it fires.
    if (!m_aroundTimer.isActive())
        m_aroundTimer.start();
}

void ReaderPictures::requestAround() {
    const int c = m_model.current();
    const auto& pages = m_model.pages();
    if (pages.isEmpty() || c < 0 || c >= pages.size())
        return;
    QList<int> wantedIndexes;
    if (m_model.paged() && !m_model.spreads().isEmpty()) {
        const int s = m_model.spreadContaining(c);
        // The spread shown is asked for first, then the next, then the previous one. Indexes
        // beyond either end are skipped.
        for (int k : {s, s + 1, s - 1})
            if (k >= 0 && k < m_model.spreads().size())
                wantedIndexes += m_model.spreads()[k];
    }
    wantedIndexes += {c, c + 1, c + 2, c + 3, c - 1};
    for (int i : std::as_const(wantedIndexes))
        if (i >= 0 && i < pages.size())
            requestImage(pages[i], m_look);

    // The keep window: far pictures go, their shape stays so nothing moves.
    const QSet<int> live = m_model.livePages();
    for (const auto& page : pages) {
        const int i = page->index();
        // A page still on screen keeps its picture even outside the window.
        if (page->hasImage() && (i < c - kKeepBehind || i > c + kKeepAhead) && !live.contains(i)) {
            page->setImage({});
            page->made.clear();
        }
    }
    m_decoder->reconsider();

    // A downloaded issue has its files at hand, so nothing is fetched ahead.
    if (m_model.chapter() && m_model.chapter()->downloaded)
        return;
    const int n = m_model.spreadsShown() ? 6 : 4;
    // The list is replaced, not extended, so addresses from an earlier position are forgotten. At
    // page index 10 with n = 4 it covers 11 to 14.
    m_prefetch.clear();
    for (int i = c + 1; i <= c + n && i < pages.size(); ++i)
        if (isWebAddress(pages[i]->url()))
            m_prefetch.append(pages[i]->url());
    pumpPrefetch();
    // With 20 pages and n = 4 this holds from index 15 on, as 15 + 4 reaches the last index 19.
    if (c + n >= pages.size() - 1)
        m_model.peekNext();
}

// Runs when a shown page's load ends, whether with a picture or without one.
void ReaderPictures::shownPictureIn(int index) {
    m_shownWaiting.remove(index);
    if (m_shownWaiting.isEmpty())
        openGate();
    pumpPrefetch();
}

void ReaderPictures::openGate() {
    // The member is emptied before finish, so a resumed load that looks at m_gate again finds
    // none, or a newer one, and not the gate it has just passed.
    if (std::shared_ptr<SharedOutcome> gate = std::exchange(m_gate, nullptr))
        gate->finish();
    m_filesWaiting.clear();
    if (std::shared_ptr<SharedOutcome> gate = std::exchange(m_filesGate, nullptr))
        gate->finish();
}

// The last shown file to arrive, or to be given up, opens this gate; decoding may still be going
// on.
void ReaderPictures::shownFileIn(int index) {
    m_filesWaiting.remove(index);
    if (m_filesWaiting.isEmpty())
        if (std::shared_ptr<SharedOutcome> gate = std::exchange(m_filesGate, nullptr))
            gate->finish();
}

QCoro::Task<> ReaderPictures::shownFiles() {
    // The local copy keeps the gate alive after the member has been emptied.
    const std::shared_ptr<SharedOutcome> gate = m_filesGate;
    if (!gate)
        co_return;
    try {
        co_await gate->wait();
    } catch (const ApiError&) {
        // The pictures went away: the waiter finds out for itself.
    }
}

void ReaderPictures::pumpPrefetch() {
    // The list stays in place; shownPictureIn calls here again once the shown pages are done.
    if (!m_shownWaiting.isEmpty())
        return;
    const QStringList addresses = std::exchange(m_prefetch, {});
    for (const QString& address : addresses)
        prefetchFile(m_model.m_images, address);
}

// Takes its arguments by value, because the caller's loop moves on while the file is still being
// fetched.
QCoro::Task<> ReaderPictures::prefetchFile(QPointer<ImageCache> images, QString address) {
    if (!images)
        co_return;
    try {
        co_await images->file(address);
    } catch (...) {
        // Fetched again when the page comes up.
    }
}

ReaderPictures::Look ReaderPictures::Look::now() {
    Look l;
    l.look = ReaderSettings::look();
    l.trim = ReaderSettings::trim();
    l.key = ReaderModel::lookKey(l.look, l.trim);
    return l;
}

void ReaderPictures::requestImage(const std::shared_ptr<ReaderPage>& page) {
    if (!page->loading)
        requestImage(page, m_look);
}

void ReaderPictures::requestImage(const std::shared_ptr<ReaderPage>& page, const Look& look) {
    const int target = m_model.imageWidth();
    if (page->loading)
        return;
    // A picture of the same look is good enough from 80% of the wanted width: for a target of
    // 1000, one made at 800 stays and one made at 790 is loaded again.
    if (page->hasImage() && page->made == look.key && page->madeWidth >= 0.8 * target)
        return;
    page->loading = true;
    page->setFailed(false);
    // An old picture stays visible during the load, so the status line is only for a page that has
    // none.
    if (!page->hasImage())
        page->setStatus(kLoading);
    const bool localAllowed = m_model.chapter() && m_model.chapter()->downloaded;
    loadPage(QPointer<ReaderPictures>(this), page, m_model.token(), target, look.look, look.trim,
             localAllowed);
}

QCoro::Task<> ReaderPictures::loadPage(QPointer<ReaderPictures> self, std::shared_ptr<ReaderPage> page,
                                       quint64 token, int width, int look, bool trim, bool localAllowed) {
    // The look is fixed at the start. If the settings change meanwhile, the page is marked with
    // this older key, and a later request sees the difference and loads it again.
    const QString key = ReaderModel::lookKey(look, trim);
    const int index = page->index();
    QPointer<ReaderPauses> pauses = self->m_model.m_pauses;
    QPointer<ImageCache> images = self->m_model.m_images;
    const bool shown = self->priorityOf(index) == ReaderPageDecoder::Priority::Visible;
    // Done before the first wait, so that loads started right after this one already find the gate
    // closed.
    if (shown) {
        self->m_shownWaiting.insert(index);
        if (!self->m_gate)
            self->m_gate = std::make_shared<SharedOutcome>(self, ApiError(kFailed, 0));
        self->m_filesWaiting.insert(index);
        if (!self->m_filesGate)
            self->m_filesGate = std::make_shared<SharedOutcome>(self, ApiError(kFailed, 0));
    }
    // The page on screen gets the picture cache's transfers and the decoder
    // first; the pages around it ask for their files once it has its picture
    // (or has given up on it), whichever way this ends.
    struct ShownDone {
        QPointer<ReaderPictures> pictures;
        int index;
        bool shown;
        ~ShownDone() {
            if (shown && pictures)
                pictures->shownPictureIn(index);
        }
    } const shownDone{self, index, shown};
    struct FileDone {
        QPointer<ReaderPictures> pictures;
        int index;
        bool shown;
        void operator()() {
            // The exchange makes this act once: the call after the fetch does the work and the
            // destructor then does nothing, while an earlier exit is covered by the destructor.
            if (std::exchange(shown, false) && pictures)
                pictures->shownFileIn(index);
        }
        ~FileDone() { (*this)(); }
    } fileDone{self, index, shown};
    // A loop, because a new gate may have closed by the time this load resumes. Shown pages skip
    // it, since they would be waiting for themselves.
    while (!shown && self && self->m_model.token() == token && self->m_gate) {
        const std::shared_ptr<SharedOutcome> gate = self->m_gate;
        try {
            co_await gate->wait();
        } catch (const ApiError&) {
            // The pictures went away: the checks below end the load.
        }
    }
    if (!self || self->m_model.token() != token) {
        // Without this reset the page could never be requested again; the same holds for each exit
        // below.
        page->loading = false;
        co_return;
    }

    QString file;
    // Pages of an issue read online come from the network only: a reply
    // naming a local file never makes us read it.
    const bool fetchable = localAllowed || isWebAddress(page->url());
    // An address that may not be fetched skips the loop, leaves `file` empty and ends as failed.
    for (int attempt = 1; fetchable && attempt <= kAttempts; ++attempt) {
        // A co_await isn't allowed inside a catch handler, so the failure is noted here and the
        // pause comes after it.
        bool failed = false;
        try {
            if (images)
                file = co_await images->file(page->url());
            else
                failed = true;
        } catch (...) {
            failed = true;
        }
        if (!failed || attempt == kAttempts)
            break;
        if (!self || self->m_model.token() != token)
            break; // dropped below
        page->setStatus(kRetrying);
        if (pauses)
            co_await pauses->pause(attempt == 1 ? kFirstRetryMs : kSecondRetryMs);
        if (!self || self->m_model.token() != token)
            break; // stopped or moved on meanwhile: dropped below
    }
    // Lets waiters of shownFiles go on now, before the decoding.
    fileDone();
    if (!self || self->m_model.token() != token) {
        page->loading = false;
        co_return;
    }
    ReaderModel& model = self->m_model;
    // The reader went far away during the fetch: the decoding is spared, and the status is emptied
    // so that the page doesn't claim to be loading.
    if (std::abs(index - model.current()) > kFarPage && !model.livePages().contains(index)) {
        page->loading = false;
        if (!page->hasImage())
            page->setStatus(QString());
        co_return;
    }
    if (file.isEmpty()) {
        page->loading = false;
        page->setFailed(true);
        page->setStatus(kFailed);
        co_return;
    }

    // The request is named: GCC 12 destroys a braced aggregate built inside
    // a co_await twice.
    ReaderPageDecoder::Wanted wanted = [guard = self, index, token] {
        return guard && guard->wanted(index, token);
    };
    ReaderPageDecoder::Request request{file, width, look, trim};
    // The priority is worked out anew, because the current page may have changed since the load
    // began.
    ReaderPageDecoder::Awaiter decoding =
        self->m_decoder->decode(std::move(request), self->priorityOf(index), std::move(wanted));
    const ReaderPageDecoder::Outcome outcome = co_await decoding;
    page->loading = false;
    if (!self || self->m_model.token() != token)
        co_return;
    // Dropped means no longer wanted, not failed, so no error is shown and the page can be
    // requested again.
    if (outcome.dropped) {
        if (!page->hasImage())
            page->setStatus(QString());
        co_return;
    }
    if (!outcome.result) {
        page->setFailed(true);
        page->setStatus(kFailed);
        co_return;
    }
    self->applyImage(*page, *outcome.result, key, width);
}

void ReaderPictures::applyImage(ReaderPage& page, const PageImages::Result& result, const QString& key,
                                int width) {
    // Compared before the new aspect is stored. The small tolerance keeps rounding differences
    // between two renderings from causing a new layout.
    const bool shapeChanged = !page.known() || std::abs(page.aspect() - result.aspect) > 0.0005;
    page.crop = result.crop;
    page.made = key;
    page.madeWidth = width;
    page.setAspect(result.aspect);
    page.setKnown(true);
    page.setStatus(QString());
    page.setFailed(false);
    // Marks read the settings of now (clear text may have been switched in
    // another window since they were last made); an unchanged list is kept.
    page.setOverlays(m_model.pageOverlays(page.index() + 1));
    page.setImage(result.image);
    if (shapeChanged) {
        updateEstimate();
        if (ReaderColumnPort* column = m_model.column())
            column->relayout();
    }
}

// Averages the aspects of the first six known pages in page order, or takes 1.5 while none is
// known: 1.4, 1.5 and 1.6 give 1.5. Differences up to 0.01 aren't published, so tiny shifts
// announce nothing.
void ReaderPictures::updateEstimate() {
    double sum = 0;
    int count = 0;
    for (const auto& page : m_model.pages()) {
        if (!page->known())
            continue;
        sum += page->aspect();
        if (++count == 6)
            break;
    }
    const double estimate = count ? sum / count : 1.5;
    if (std::abs(estimate - m_model.estimate()) > 0.01)
        m_model.publish(m_model.m_estimate, estimate);
}

void ReaderPictures::rerender() {
    m_look = Look::now();
    const QSet<int> live = m_model.livePages();
    for (const auto& page : m_model.pages()) {
        // Clearing the key makes every page count as outdated. Pages within 3 of the current one
        // and live pages keep their old picture until the new one replaces it; the others lose
        // theirs now.
        page->made.clear();
        if (std::abs(page->index() - m_model.current()) >= 4 && !live.contains(page->index()))
            page->setImage({});
    }
    requestImages(m_model.current());
    if (m_model.column())
        m_model.requestPages(QList<int>(live.cbegin(), live.cend()));
    if (ReaderZoomPort* zoom = m_model.zoomView())
        zoom->dropSharpRenders();
}

} // namespace ludora
