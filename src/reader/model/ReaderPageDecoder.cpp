/*
 * Turns page requests into decoded, trimmed and recoloured pictures and hands them to waiting
 * coroutines. decode answers from the cache or joins or queues a job. pump starts queued jobs
 * while the pool has room, runSteps works on a pool thread, and a queued call brings the result
 * back to this object's thread, where finish caches it and resumes the waiters. The job lists and
 * counters are touched on that thread alone. While a job runs, the atomic dropped flag is how the
 * two sides talk.
 */
#include "reader/model/ReaderPageDecoder.h"

#include <QPointer>
#include <QRectF>
#include <algorithm>

namespace ludora {

namespace {

// Rounds outwards to whole pixels, so no partly covered column or row is lost: at width 1001, l
// 0.1 and r 0.9 give 100.1 to 900.9, hence columns 100 up to 901. The intersection keeps the
// rounding inside the picture.
QRect cutRect(QSize size, const Box& box) {
    const QRectF exact(size.width() * box.l, size.height() * box.t, size.width() * (box.r - box.l),
                       size.height() * (box.b - box.t));
    return exact.toAlignedRect().intersected(QRect(QPoint(0, 0), size));
}

double aspectOf(const QImage& image) {
    return double(image.height()) / std::max(image.width(), 1);
}

} // namespace

ReaderPageDecoder::ReaderPageDecoder(QObject* parent, int threads) : QObject(parent) {
    m_pool.setMaxThreadCount(std::max(threads, 1));
}

ReaderPageDecoder::~ReaderPageDecoder() {
    for (const auto& job : std::as_const(m_jobs))
        job->dropped = true;
    // Running tasks still use this object to post their result, so the pool must be empty before
    // members go.
    m_pool.waitForDone();
    // Waiters learn the picture was dropped; each checks its owner first.
    const auto jobs = m_jobs;
    // Cleared before the waiters resume; the local copy keeps the jobs alive meanwhile.
    m_jobs.clear();
    m_queue.clear();
    for (const auto& job : jobs) {
        job->done = true;
        job->outcome = Outcome{std::nullopt, true};
        const auto waiters = std::exchange(job->waiters, {});
        for (auto handle : waiters)
            handle.resume();
    }
}

ReaderPageDecoder::Awaiter ReaderPageDecoder::decode(Request request, Priority priority, Wanted wanted) {
    if (auto hit = PageImages::cached(request.file, request.width, request.look, request.trim))
        return {nullptr, Outcome{std::move(hit), false}};
    return {enqueue(std::move(request), priority, std::move(wanted)), std::nullopt};
}

std::shared_ptr<ReaderPageDecoder::Job> ReaderPageDecoder::enqueue(Request request, Priority priority,
                                                                   Wanted wanted) {
    const QString key = PageImages::cacheKey(request.file, request.width, request.look, request.trim);
    if (auto joined = m_jobs.value(key)) {
        // A lower value is more urgent: a Prefetch (3) job joined by a Visible (0) request becomes
        // Visible, and a later Prefetch cannot push it back.
        joined->priority = std::min(joined->priority, priority);
        joined->wanted.push_back(std::move(wanted));
        // A running worker that has not yet seen the flag carries on; one that already gave up is
        // queued again when its result arrives.
        joined->dropped = false;
        return joined;
    }
    auto job = std::make_shared<Job>();
    job->key = key;
    job->request = std::move(request);
    job->priority = priority;
    job->wanted.push_back(std::move(wanted));
    m_jobs.insert(key, job);
    m_queue.push_back(job);
    // This may finish the new job at once if its request is already unwanted; done is then set and
    // the awaiter does not suspend.
    pump();
    return job;
}

// One interested request is enough to keep a shared job, and an empty callback counts as
// interested for good.
bool ReaderPageDecoder::stillWanted(Job& job) {
    const bool any =
        std::any_of(job.wanted.begin(), job.wanted.end(), [](const Wanted& w) { return !w || w(); });
    job.dropped = !any;
    return any;
}

void ReaderPageDecoder::reconsider() {
    for (const auto& job : std::as_const(m_jobs))
        stillWanted(*job);
    pump();
}

void ReaderPageDecoder::pump() {
    // Dropped before they start.
    std::vector<std::shared_ptr<Job>> gone;
    // Unwanted jobs are collected first and finished afterwards, because finish resumes coroutines
    // that may call decode and so change m_queue.
    std::erase_if(m_queue, [&](const std::shared_ptr<Job>& job) {
        if (stillWanted(*job))
            return false;
        gone.push_back(job);
        return true;
    });
    for (const auto& job : gone) {
        job->outcome = Outcome{std::nullopt, true};
        finish(job);
    }
    while (m_running < m_pool.maxThreadCount() && !m_queue.empty()) {
        // Most wanted first; among equals, first asked first.
        auto best = std::min_element(m_queue.begin(), m_queue.end(),
                                     [](const auto& a, const auto& b) { return a->priority < b->priority; });
        std::shared_ptr<Job> job = *best;
        m_queue.erase(best);
        // Given back in the queued call below, not when the worker ends, so a slot stays taken
        // until its result has been handled.
        ++m_running;
        ++m_started;
        QPointer<ReaderPageDecoder> self(this);
        m_pool.start([self, job] {
            runSteps(*job);
            QMetaObject::invokeMethod(
                self.data(),
                [self, job] {
                    if (!self)
                        return;
                    --self->m_running;
                    if (job->outcome.dropped && stillWanted(*job)) {
                        // Asked for again after it was dropped: back in line.
                        self->m_queue.push_back(job);
                    } else {
                        self->finish(job);
                    }
                    self->pump();
                },
                Qt::QueuedConnection);
        });
    }
}

// Runs on a pool thread. The outcome starts as dropped, so an early return reports that; an empty
// Outcome, without picture or dropped flag, means failure.
void ReaderPageDecoder::runSteps(Job& job) {
    const Request& r = job.request;
    job.outcome = Outcome{std::nullopt, true};
    if (job.dropped)
        return;
    const QImage decoded = PageImages::decode(r.file, std::max(r.width, PageImages::kMinLoadWidth));
    if (job.dropped)
        return;
    if (decoded.isNull()) {
        job.outcome = Outcome{};
        return;
    }
    Box crop = Box::wholePage();
    QImage image = decoded;
    if (r.trim) {
        crop = PageImages::detectMargins(decoded);
        const QRect rect = cutRect(decoded.size(), crop);
        // A crop that cuts nothing, or leaves nothing, becomes the whole page, so the crop
        // reported matches the picture delivered.
        if (crop == Box::wholePage() || rect.isEmpty())
            crop = Box::wholePage();
        else
            image = decoded.copy(rect);
        if (job.dropped)
            return;
    }
    if (r.look >= 1) {
        const QImage recoloured = PageImages::colourFilter(image, r.look);
        if (!recoloured.isNull())
            image = recoloured;
    }
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        job.outcome = Outcome{};
        return;
    }
    job.outcome = Outcome{PageImages::Result{image, aspectOf(image), crop}, false};
}

void ReaderPageDecoder::finish(const std::shared_ptr<Job>& job) {
    // Removed before the waiters resume, so a new request for the same key does not join a
    // finished job.
    if (m_jobs.value(job->key) == job)
        m_jobs.remove(job->key);
    if (const auto& result = job->outcome.result) {
        // Four bytes a pixel: 1000 by 1500 costs 6,000,000. The cast comes first so that the
        // product is computed in 64 bits.
        const qint64 cost = qint64(result->image.width()) * result->image.height() * 4;
        PageImages::cache().insert(job->key, new PageImages::Entry{result->image, result->crop}, cost);
    }
    PageImages::releaseAfterDecodes();
    job->done = true;
    // The list is moved out first, so resumed code cannot alter the one being walked.
    const auto waiters = std::exchange(job->waiters, {});
    for (auto handle : waiters)
        handle.resume();
}

} // namespace ludora
