/*
 * Supplies pixmaps of covers, scaled, cropped and rounded for painting, and loads missing ones in
 * the background. cover() answers from the scaled cache, then from pictures already decoded in
 * memory, and otherwise queues a load and returns a null pixmap. pump() later moves queued loads
 * through startNext() and fetch() to arrived(), which stores the picture and emits coverReady so a
 * view can ask again. The loaders share one count of slots, so a load that ends must give its slot
 * back exactly once, in arrived() or forgetInFlight().
 */
#include "components/CoverLoader.h"

#include "components/CoverImage.h"
#include "components/RemoteImage.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ludora {

namespace {
constexpr int kWidthStep = 40;

qint64 costOf(const QPixmap& pixmap) {
    // Four bytes a pixel plus a fixed 64: a cover of 200 by 300 device pixels costs 240064.
    return qint64(pixmap.width()) * pixmap.height() * 4 + 64;
}

QRgb frameKey(const QColor& frame) {
    return frame.isValid() ? frame.rgba() : 0;
}

// What every loader shares (GUI thread): the loads in flight and the
// loaders with loads waiting for a slot.
struct Slots {
    int inFlight = 0;
    // Guarded pointers, since a loader may be destroyed while it waits its turn.
    QList<QPointer<CoverLoader>> waiting;
    bool pumpQueued = false;
};

Slots& slots() {
    static Slots s;
    return s;
}
} // namespace

CoverLoader::CoverLoader(QObject* parent, ImageCache* cache)
    : QObject(parent), m_cache(cache), m_scaled(kDefaultCostBytes) {
    m_clock.start();
    // A cache that goes away never answers what it was asked: those slots
    // are free again.
    if (cache)
        connect(cache, &QObject::destroyed, this, &CoverLoader::forgetInFlight);
}

CoverLoader::~CoverLoader() {
    forgetInFlight();
}

void CoverLoader::fitToScreen(int coversOnScreen, QSize size, qreal devicePixelRatio) {
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const qint64 one = qint64(qCeil(size.width() * dpr)) * qCeil(size.height() * dpr) * 4 + 64;
    // For 20 covers of 150 by 200 at ratio 2, one costs 300 * 400 * 4 + 64 = 480064 and two
    // screens need 19202560, which is under the 32 MiB ceiling and becomes the limit.
    const qint64 screens = qint64(kScreensKept) * std::max(coversOnScreen, 1);
    setCostLimit(std::clamp(screens * one, one, kDefaultCostBytes));
}

int CoverLoader::loadsInFlight() {
    return slots().inFlight;
}

ImageCache& CoverLoader::cache() const {
    return m_cache ? *m_cache : ImageCache::shared();
}

int CoverLoader::decodeWidth(int drawWidth, qreal devicePixelRatio) {
    const int device = qMax(1, qCeil(drawWidth * (devicePixelRatio > 0 ? devicePixelRatio : 1.0)));
    // Integer division rounds up to a multiple of 40: width 150 at ratio 1.25 is 188 device
    // pixels, and 227 / 40 * 40 gives 200.
    return (device + kWidthStep - 1) / kWidthStep * kWidthStep;
}

QString CoverLoader::cacheFile(const QString& url) {
    auto it = m_files.constFind(url);
    if (it != m_files.constEnd())
        return *it;
    QString file = cache().cacheFile(url);
    m_files.insert(url, file);
    return file;
}

void CoverLoader::store(const QString& url, const QImage& image, const Scaled& shape) {
    const QColor frame = shape.frame ? QColor::fromRgba(shape.frame) : QColor();
    auto* scaled = new Scaled{CoverImage::fillCropped(image, shape.size, shape.radius, shape.dpr, frame),
                              shape.size, shape.radius, shape.dpr, shape.frame};
    const qint64 cost = costOf(scaled->pixmap);
    m_scaled.insert(url, scaled, cost); // may drop it at once when dearer than the limit
}

QPixmap CoverLoader::cover(const QString& url, QSize size, qreal radius, qreal devicePixelRatio,
                           const QColor& frame) {
    if (url.isEmpty() || size.isEmpty())
        return {};
    const QRgb key = frameKey(frame);
    // One scaled picture is kept per address, so another size, radius, ratio or frame misses here
    // and its result replaces this one.
    if (const Scaled* hit = m_scaled.object(url)) {
        if (hit->fits(size, radius, devicePixelRatio, key))
            return hit->pixmap;
    }
    if (m_failed.contains(url))
        return {};
    const Scaled shape{{}, size, radius, devicePixelRatio, key};
    if (!RemoteImage::isLocalAddress(url)) {
        // Decoded before (by this list or any other view): scale it now.
        const int width = decodeWidth(size.width(), devicePixelRatio);
        if (auto decoded = RemoteImage::memoryCacheImage(cacheFile(url), width)) {
            store(url, *decoded, shape);
            if (const Scaled* now = m_scaled.object(url))
                return now->pixmap;
            return CoverImage::fillCropped(*decoded, size, radius, devicePixelRatio, frame);
        }
    }
    // Overwritten on each call, so a load already under way is scaled to the latest shape asked
    // for.
    m_wanted.insert(url, shape);
    if (!m_inFlight.contains(url) && !m_queued.contains(url)) {
        m_queue.append(url);
        m_queued.insert(url);
        schedulePump(this);
    }
    return {};
}

void CoverLoader::schedulePump(CoverLoader* loader) {
    Slots& s = slots();
    if (loader && !s.waiting.contains(loader))
        s.waiting.append(loader);
    if (s.pumpQueued || !QCoreApplication::instance())
        return;
    s.pumpQueued = true;
    // From the event loop: items drawn and scrolled past in one pass (a
    // fast scroll) are off screen by then and start nothing.
    QTimer::singleShot(0, QCoreApplication::instance(), &CoverLoader::pump);
}

void CoverLoader::pump() {
    Slots& s = slots();
    s.pumpQueued = false;
    // Taken out first, so a loader that registers again while this pass runs lands in the fresh
    // list and is not lost.
    QList<QPointer<CoverLoader>> loaders = std::exchange(s.waiting, {});
    // Everything off screen goes first, whatever the slots, so only items
    // on screen are ever started.
    loaders.removeIf([](const QPointer<CoverLoader>& l) { return !l || !l->dropOffScreen(); });
    // Then one load of each list in turn while there is room.
    while (s.inFlight < kMaxLoadsInFlight && !loaders.isEmpty()) {
        // With 8 free slots and lists of 10 and 3 queued loads, the turns alternate until the
        // short list runs dry, so it starts 3 and the long one 5.
        for (auto it = loaders.begin(); it != loaders.end() && s.inFlight < kMaxLoadsInFlight;) {
            if (*it && (*it)->startNext())
                ++it;
            else
                it = loaders.erase(it);
        }
    }
    // Lists left over for lack of slots wait for the next pump, which arrived() schedules when a
    // slot frees up.
    for (const QPointer<CoverLoader>& l : loaders) {
        if (l && !l->m_queue.isEmpty() && !s.waiting.contains(l))
            s.waiting.append(l);
    }
}

bool CoverLoader::dropOffScreen() {
    if (m_onScreen) {
        m_queue.removeIf([this](const QString& url) {
            if (m_onScreen(url))
                return false;
            // Both records must go with the queue entry, or cover() would take the address for
            // queued and never ask for it again.
            m_queued.remove(url);
            m_wanted.remove(url);
            return true;
        });
    }
    return !m_queue.isEmpty();
}

bool CoverLoader::startNext() {
    if (m_queue.isEmpty())
        return false;
    const QString url = m_queue.takeFirst();
    m_queued.remove(url);
    // Copied, not taken: the entry stays so that cover() can still update it until arrived() takes
    // it.
    const Scaled wanted = m_wanted.value(url);
    m_inFlight.insert(url);
    ++slots().inFlight;
    ++m_started;
    fetch(QPointer<CoverLoader>(this), m_cache ? m_cache : QPointer<ImageCache>(&ImageCache::shared()), url,
          decodeWidth(wanted.size.width(), wanted.dpr));
    return true;
}

void CoverLoader::forgetInFlight() {
    if (m_inFlight.isEmpty())
        return;
    // The whole share is returned at once. A fetch that finishes later finds its address gone from
    // m_inFlight and does not lower the count a second time.
    slots().inFlight -= int(m_inFlight.size());
    for (const QString& url : std::as_const(m_inFlight))
        m_wanted.remove(url);
    m_inFlight.clear();
    schedulePump(nullptr);
}

QCoro::Task<> CoverLoader::fetch(QPointer<CoverLoader> self, QPointer<ImageCache> cache, QString url,
                                 int width) {
    // Stays null on a lost cache, a failed load or an exception, and arrived() reads null as
    // failure. Both pointers are guarded because either object can die while the coroutine is
    // suspended.
    QImage image;
    if (cache) {
        try {
            const QString file = co_await cache->file(url);
            if (!self)
                co_return;
            if (auto result = co_await PageImages::load(file, width, 0, false))
                image = result->image;
        } catch (...) {
            image = {};
        }
    }
    if (self)
        self->arrived(url, image);
}

void CoverLoader::arrived(const QString& url, const QImage& image) {
    if (!m_inFlight.remove(url))
        return; // its cache went away meanwhile
    --slots().inFlight;
    schedulePump(nullptr);
    const Scaled wanted = m_wanted.take(url);
    if (image.isNull()) {
        // Not retried while this list lives, as a cover view keeps its placeholder.
        m_failed.insert(url);
        return;
    }
    store(url, image, wanted);
    // Stamped before the signal, so a repaint it triggers starts the fade near 0 instead of
    // showing the cover fully opaque.
    m_readyAt.insert(url, m_clock.elapsed());
    Q_EMIT coverReady(url);
}

qreal CoverLoader::opacity(const QString& url) const {
    auto it = m_readyAt.constFind(url);
    if (it == m_readyAt.constEnd())
        return 1.0;
    const qreal t = qreal(m_clock.elapsed() - *it) / kFadeMs;
    if (t >= 1.0)
        return 1.0;
    // Halfway, at 100 of 200 ms, this gives 1 - 0.125 = 0.875.
    return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t); // ease out
}

bool CoverLoader::isFading() {
    const qint64 now = m_clock.elapsed();
    for (qint64 at : m_readyAt) {
        if (now - at < kFadeMs)
            return true;
    }
    // Finished entries are kept until no cover is fading, then dropped together; opacity() already
    // answers 1 for them.
    m_readyAt.clear();
    return false;
}

} // namespace ludora
