#pragma once

#include <QCache>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <functional>
#include <qcoro/qcorotask.h>

namespace ludora {

class ImageCache;

// The covers of a painted list: one load per address, asked for only when an
// item is drawn, and a bounded cache of pictures already scaled and rounded
// for the size they are drawn at, so a list of thousands costs memory only
// for what is on screen (and a little behind it).
//
// Loads wait in a queue and start from the event loop, a few at a time for
// every painted list together. A load whose item left the screen before it
// started is dropped (not failed): drawing the item again asks anew. The
// picture cache never cancels a transfer, so this queue is the place where
// a fast scroll stops costing transfers and decodes nobody sees.
class CoverLoader final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultCostBytes = 32ll << 20; // a few screens of covers
    static constexpr int kFadeMs = 200;
    static constexpr int kScreensKept = 2;
    // Loads in flight at once, for every painted list together.
    static constexpr int kMaxLoadsInFlight = 8;

    explicit CoverLoader(QObject* parent = nullptr, ImageCache* cache = nullptr);
    ~CoverLoader() override;

    // The cover ready to draw at `size` (device-independent pixels), or a
    // null pixmap while it loads (the first call queues the load) or when
    // it cannot be had. A valid `frame` bakes that hairline into it.
    QPixmap cover(const QString& url, QSize size, qreal radius, qreal devicePixelRatio,
                  const QColor& frame = {});
    // 0..1 while a cover that arrived late fades in; 1 otherwise.
    qreal opacity(const QString& url) const;
    bool isFading();

    // Whether an address is still on screen, asked just before its load
    // starts; none: every address asked for is.
    void setOnScreen(std::function<bool(const QString&)> onScreen) { m_onScreen = std::move(onScreen); }

    void setCostLimit(qint64 bytes) { m_scaled.setMaxCost(bytes); }
    // Keeps the scaled covers of a few screens of `coversOnScreen` covers
    // of `size`, within the default limit: the decoded pictures behind
    // them stay in their own cache, so one scrolled far back is scaled
    // again rather than kept twice.
    void fitToScreen(int coversOnScreen, QSize size, qreal devicePixelRatio);
    int startedLoads() const { return m_started; }
    // Queued or in flight.
    bool isLoading(const QString& url) const { return m_queued.contains(url) || m_inFlight.contains(url); }
    int queuedLoads() const { return static_cast<int>(m_queue.size()); }
    // Loads of every list in flight now.
    static int loadsInFlight();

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
        QRgb frame = 0;
        bool fits(QSize s, qreal r, qreal d, QRgb f) const {
            return size == s && radius == r && dpr == d && frame == f;
        }
    };
    static QCoro::Task<> fetch(QPointer<CoverLoader> self, QPointer<ImageCache> cache, QString url,
                               int width);
    static void schedulePump(CoverLoader* loader);
    static void pump();
    // Forgets queued loads whose items left the screen; true while some wait.
    bool dropOffScreen();
    // Starts the first queued load; false when none waits.
    bool startNext();
    void forgetInFlight();
    void arrived(const QString& url, const QImage& image);
    void store(const QString& url, const QImage& image, const Scaled& shape);
    QString cacheFile(const QString& url);
    ImageCache& cache() const;

    QPointer<ImageCache> m_cache;
    QCache<QString, Scaled> m_scaled;
    QHash<QString, QString> m_files; // address -> cache file, worked out once
    QList<QString> m_queue;          // in the order the items were drawn
    QSet<QString> m_queued;
    QSet<QString> m_inFlight;
    QSet<QString> m_failed;
    QHash<QString, Scaled> m_wanted;  // the last size each loading cover was asked for
    QHash<QString, qint64> m_readyAt; // covers fading in
    std::function<bool(const QString&)> m_onScreen;
    QElapsedTimer m_clock;
    int m_started = 0;
};

} // namespace ludora
