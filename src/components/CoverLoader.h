#pragma once

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <qcoro/qcorotask.h>

namespace ludora {

class ImageCache;

// The covers of a painted list: one load per address, started only when an
// item is drawn, and a bounded cache of pictures already scaled and rounded
// for the size they are drawn at, so a list of thousands costs memory only
// for what is on screen (and a little behind it).
class CoverLoader final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultCostBytes = 32ll << 20; // a few screens of covers
    static constexpr int kFadeMs = 200;

    explicit CoverLoader(QObject* parent = nullptr, ImageCache* cache = nullptr);

    // The cover ready to draw at `size` (device-independent pixels), or a
    // null pixmap while it loads (the first call starts the load) or when it
    // cannot be had.
    QPixmap cover(const QString& url, QSize size, qreal radius, qreal devicePixelRatio);
    // 0..1 while a cover that arrived late fades in; 1 otherwise.
    qreal opacity(const QString& url) const;
    bool isFading();

    void setCostLimit(qint64 bytes) { m_scaled.setMaxCost(bytes); }
    int startedLoads() const { return m_started; }
    int cachedCovers() const { return static_cast<int>(m_scaled.count()); }
    bool isLoading(const QString& url) const { return m_loading.contains(url); }

    // The decode width for a drawn width: rounded up in steps, so that small
    // changes of a column's width reuse the pictures decoded before.
    static int decodeWidth(int drawWidth, qreal devicePixelRatio);

Q_SIGNALS:
    void coverReady(const QString& url);

private:
    struct Scaled {
        QPixmap pixmap;
        QSize size;
        qreal radius = 0;
        qreal dpr = 1;
    };
    static QCoro::Task<> fetch(QPointer<CoverLoader> self, QPointer<ImageCache> cache, QString url,
                               int width);
    void arrived(const QString& url, const QImage& image);
    void store(const QString& url, const QImage& image, QSize size, qreal radius, qreal dpr);
    QString cacheFile(const QString& url);
    ImageCache& cache() const;

    QPointer<ImageCache> m_cache;
    QCache<QString, Scaled> m_scaled;
    QHash<QString, QString> m_files; // address -> cache file, worked out once
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    QHash<QString, Scaled> m_wanted;  // the last size each loading cover was asked for
    QHash<QString, qint64> m_readyAt; // covers fading in
    QElapsedTimer m_clock;
    int m_started = 0;
};

} // namespace ludora
