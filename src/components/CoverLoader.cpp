#include "components/CoverLoader.h"

#include "components/CoverImage.h"
#include "components/RemoteImage.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <cmath>

namespace ludora {

namespace {
constexpr int kWidthStep = 40;

qint64 costOf(const QPixmap& pixmap) {
    return qint64(pixmap.width()) * pixmap.height() * 4 + 64;
}
} // namespace

CoverLoader::CoverLoader(QObject* parent, ImageCache* cache)
    : QObject(parent), m_cache(cache), m_scaled(kDefaultCostBytes) {
    m_clock.start();
}

ImageCache& CoverLoader::cache() const {
    return m_cache ? *m_cache : ImageCache::shared();
}

int CoverLoader::decodeWidth(int drawWidth, qreal devicePixelRatio) {
    const int device = qMax(1, qCeil(drawWidth * (devicePixelRatio > 0 ? devicePixelRatio : 1.0)));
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

void CoverLoader::store(const QString& url, const QImage& image, QSize size, qreal radius, qreal dpr) {
    auto* scaled = new Scaled{CoverImage::fillCropped(image, size, radius, dpr), size, radius, dpr};
    const qint64 cost = costOf(scaled->pixmap);
    m_scaled.insert(url, scaled, cost); // may drop it at once when dearer than the limit
}

QPixmap CoverLoader::cover(const QString& url, QSize size, qreal radius, qreal devicePixelRatio) {
    if (url.isEmpty() || size.isEmpty())
        return {};
    if (const Scaled* hit = m_scaled.object(url)) {
        if (hit->size == size && hit->radius == radius && hit->dpr == devicePixelRatio)
            return hit->pixmap;
    }
    if (m_failed.contains(url))
        return {};
    const int width = decodeWidth(size.width(), devicePixelRatio);
    if (!RemoteImage::isLocalAddress(url)) {
        // Decoded before (by this list or any other view): scale it now.
        if (auto decoded = RemoteImage::memoryCacheImage(cacheFile(url), width)) {
            store(url, *decoded, size, radius, devicePixelRatio);
            if (const Scaled* now = m_scaled.object(url))
                return now->pixmap;
            return CoverImage::fillCropped(*decoded, size, radius, devicePixelRatio);
        }
    }
    m_wanted.insert(url, Scaled{{}, size, radius, devicePixelRatio});
    if (!m_loading.contains(url)) {
        m_loading.insert(url);
        ++m_started;
        fetch(QPointer<CoverLoader>(this), m_cache ? m_cache : QPointer<ImageCache>(&ImageCache::shared()),
              url, width);
    }
    return {};
}

QCoro::Task<> CoverLoader::fetch(QPointer<CoverLoader> self, QPointer<ImageCache> cache, QString url,
                                 int width) {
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
    m_loading.remove(url);
    const Scaled wanted = m_wanted.take(url);
    if (image.isNull()) {
        // Not retried while this list lives, as a cover view keeps its placeholder.
        m_failed.insert(url);
        return;
    }
    store(url, image, wanted.size, wanted.radius, wanted.dpr);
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
    return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t); // ease out
}

bool CoverLoader::isFading() {
    const qint64 now = m_clock.elapsed();
    for (qint64 at : m_readyAt) {
        if (now - at < kFadeMs)
            return true;
    }
    m_readyAt.clear();
    return false;
}

} // namespace ludora
