#include "components/RemoteImage.h"

#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace ludora {

RemoteImage::RemoteImage(QObject* parent, ImageCache* cache) : QObject(parent), m_cache(cache) {}

ImageCache& RemoteImage::cache() const {
    return m_cache ? *m_cache : ImageCache::shared();
}

bool RemoteImage::isLocalAddress(const QString& address) {
    return address.startsWith(u'/') || address.startsWith("file:"_L1, Qt::CaseInsensitive);
}

std::optional<QImage> RemoteImage::memoryCacheImage(const QString& cacheFile, int width) {
    if (auto hit = PageImages::cached(cacheFile, width, 0, false))
        return hit->image;
    return std::nullopt;
}

void RemoteImage::setImage(QImage image) {
    if (image.isNull() && m_image.isNull())
        return;
    m_image = std::move(image);
    Q_EMIT imageChanged();
}

void RemoteImage::load(const QString& address, int width) {
    if (address == m_url)
        return; // an address shown once stays shown
    m_url = address;
    m_width = width;
    if (address.isEmpty()) {
        setImage({});
        return;
    }
    if (!isLocalAddress(address)) {
        // A picture decoded before is drawn in this very frame, without a task.
        if (auto hit = memoryCacheImage(cache().cacheFile(address), width)) {
            setImage(*hit);
            return;
        }
    }
    setImage({});
    startFetch(address, width);
}

void RemoteImage::sharpen(int width) {
    if (m_url.isEmpty() || width <= m_width)
        return;
    m_width = width;
    if (!isLocalAddress(m_url)) {
        if (auto hit = memoryCacheImage(cache().cacheFile(m_url), width)) {
            setImage(*hit);
            return;
        }
    }
    startFetch(m_url, width);
}

void RemoteImage::startFetch(const QString& address, int width) {
    // Started from the event loop, so a view made and dropped in one pass
    // (a fast scroll) asks for nothing.
    QPointer<ImageCache> imageCache = m_cache ? m_cache : QPointer<ImageCache>(&ImageCache::shared());
    QTimer::singleShot(0, this, [this, address, width, imageCache] {
        if (m_url != address || m_width != width)
            return;
        ++m_started;
        fetch(QPointer<RemoteImage>(this), imageCache, address, width);
    });
}

QCoro::Task<> RemoteImage::fetch(QPointer<RemoteImage> self, QPointer<ImageCache> cache, QString address,
                                 int width) {
    if (!cache)
        co_return;
    QString file;
    try {
        file = co_await cache->file(address);
    } catch (...) {
        co_return; // the placeholder stays; nothing is shown to the user
    }
    if (!self || self->m_url != address)
        co_return;
    const std::optional<PageImages::Result> result = co_await PageImages::load(file, width, 0, false);
    if (!self || self->m_url != address)
        co_return;
    // A sharper picture that failed leaves the one shown.
    if (!result && self->hasImage())
        co_return;
    self->setImage(result ? result->image : QImage());
}

} // namespace ludora
