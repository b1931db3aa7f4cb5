#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class ImageCache;

// Holds the picture of one address: answered at once from the memory cache
// of decoded pictures when it is there, else fetched through the picture
// cache and decoded in the background. A late result of an address asked
// for earlier never replaces the current one.
class RemoteImage final : public QObject {
    Q_OBJECT
public:
    // `cache`: null for the shared picture cache.
    explicit RemoteImage(QObject* parent = nullptr, ImageCache* cache = nullptr);

    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    const QString& url() const { return m_url; }

    // Asks for an address at a width in device pixels. The same address
    // again does nothing, whatever the width.
    void load(const QString& address, int width);
    // The current address again at a larger width (a denser screen): the
    // picture shown stays until the sharper one is ready. Smaller or equal
    // widths do nothing.
    void sharpen(int width);
    // The width last asked for, in device pixels.
    int width() const { return m_width; }

    // The picture decoded before for a cache file at a width (look 0, no trim).
    static std::optional<QImage> memoryCacheImage(const QString& cacheFile, int width);
    static bool isLocalAddress(const QString& address);

    // Background loads started so far (each fetches and decodes once).
    int startedLoads() const { return m_started; }

Q_SIGNALS:
    void imageChanged();

private:
    static QCoro::Task<> fetch(QPointer<RemoteImage> self, QPointer<ImageCache> cache, QString address,
                               int width);
    void startFetch(const QString& address, int width);
    void setImage(QImage image);
    ImageCache& cache() const;

    QPointer<ImageCache> m_cache;
    QImage m_image;
    QString m_url;
    int m_width = 0;
    int m_started = 0;
};

} // namespace ludora
