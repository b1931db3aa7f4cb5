#include "service/PageImages.h"

#include "service/DecodeBudget.h"
#include "service/ImageCache.h"
#include "service/JpegDecoding.h"
#include "service/JpegLayout.h"
#include "service/Logging.h"
#include "service/PngDecoding.h"
#include "service/WebpDecoding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <qcoro/qcorofuture.h>
#include <webp/demux.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace ludora::PageImages {

namespace {

enum class Failure { None, Unreadable, Refused, Corrupt };

bool onGuiThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Never enlarges: at most the source's own size, the longer side at most m.
QSize fitted(QSize source, int m) {
    const int longer = std::max(source.width(), source.height());
    if (longer <= m)
        return source;
    const double s = double(m) / longer;
    return {std::max(1, int(std::lround(source.width() * s))),
            std::max(1, int(std::lround(source.height() * s)))};
}

qint64 pixelBytes(QSize size) {
    return qint64(std::max(0, size.width())) * std::max(0, size.height()) * 4;
}

// A hold of `bytes` on the budget all decodes share (waiting for room), or
// the picture refused when it alone needs more than one decode may.
std::optional<DecodeBudget::Hold> reserve(qint64 bytes, Failure* why) {
    if (bytes > kWorkingMemoryBytes) {
        *why = Failure::Refused;
        return std::nullopt;
    }
    return DecodeBudget::shared().acquire(bytes);
}

// Files the budget or the scan limit refused, by path, size and time, so a
// picture shown again is not decoded again only to be refused.
QMutex refusedLock;
QSet<QString> refusedFiles; // guarded by refusedLock

QString fileKey(const QFileInfo& info) {
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

QImage normalised(QImage image) {
    if (image.isNull())
        return image;
    const QImage::Format want = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != want)
        image.convertTo(want);
    return image;
}

// The file's bytes as a device that notes when a reader asks for more after
// the last one. libjpeg, given too little data, pretends the picture ended
// there and fills the rest with grey; a decoder that never ran dry finished
// the picture, whatever the file holds after its end-of-image marker.
class EndWatchingDevice : public QIODevice {
public:
    EndWatchingDevice(const uchar* data, qint64 size) : data_(data), size_(size) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool ranDry() const { return ranDry_; }
    void watchFromHere() { ranDry_ = false; }

protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min(max, size_ - pos());
        if (n <= 0) {
            ranDry_ = ranDry_ || max > 0;
            return 0;
        }
        std::memcpy(out, data_ + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const uchar* data_;
    qint64 size_;
    bool ranDry_ = false;
};

QImage decodeWebp(QFile& file, int target, Failure* why) {
    const qint64 size = file.size();
    QByteArray bytes;
    const uchar* data = file.map(0, size);
    if (!data) {
        bytes = file.readAll();
        data = reinterpret_cast<const uchar*>(bytes.constData());
    }
    const std::optional<QSize> full = Webp::stillPictureSize(data, size);
    if (!full) {
        *why = Failure::Corrupt;
        return {};
    }
    if (!withinDecodeBounds(*full)) {
        *why = Failure::Refused;
        return {};
    }
    const QSize out = fitted(*full, maxPixelSize(*full, target));
    const auto hold = reserve(pixelBytes(out), why);
    if (!hold)
        return {};
    QImage image = Webp::decode(data, size, out);
    if (image.isNull())
        *why = Failure::Corrupt;
    return image;
}

// The first frame of an animated WebP, on its canvas, without decoding the
// rest or making a canvas-sized picture: the frame is decoded at the scale the
// canvas is shown at and placed where it stands on it.
QImage decodeFirstFrame(const uchar* data, qint64 size, int target, Failure* why) {
    const WebPData whole{data, size_t(size)};
    WebPDemuxer* demux = WebPDemux(&whole);
    if (!demux) {
        *why = Failure::Corrupt;
        return {};
    }
    const QSize canvas(int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH)),
                       int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT)));
    WebPIterator frame;
    const bool found = WebPDemuxGetFrame(demux, 1, &frame) != 0;
    QImage out;
    if (!found || canvas.isEmpty() || frame.width < 1 || frame.height < 1 ||
        frame.x_offset + frame.width > canvas.width() || frame.y_offset + frame.height > canvas.height()) {
        *why = Failure::Corrupt;
    } else if (!withinDecodeBounds(canvas)) {
        *why = Failure::Refused;
    } else {
        const QSize shown = fitted(canvas, maxPixelSize(canvas, target));
        const double sx = double(shown.width()) / canvas.width();
        const double sy = double(shown.height()) / canvas.height();
        const QRect place(
            QPoint(int(std::lround(frame.x_offset * sx)), int(std::lround(frame.y_offset * sy))),
            QSize(std::max(1, int(std::lround(frame.width * sx))),
                  std::max(1, int(std::lround(frame.height * sy)))));
        const bool covers = QSize(frame.width, frame.height) == canvas;
        const auto hold = reserve(pixelBytes(place.size()) + (covers ? 0 : pixelBytes(shown)), why);
        if (hold) {
            QImage picture = Webp::decode(frame.fragment.bytes, qsizetype(frame.fragment.size), place.size());
            if (picture.isNull()) {
                *why = Failure::Corrupt;
            } else if (covers) {
                out = std::move(picture);
            } else {
                out = QImage(shown, QImage::Format_ARGB32);
                if (!out.isNull()) {
                    out.fill(Qt::transparent);
                    QPainter p(&out);
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.drawImage(place, picture);
                }
            }
        }
    }
    if (found)
        WebPDemuxReleaseIterator(&frame);
    WebPDemuxDelete(demux);
    return out;
}

// EXIF orientation (1...8) applied as Qt's reader applies it: mirrored
// first, then turned a quarter clockwise.
QImage oriented(QImage image, int orientation) {
    if (orientation <= 1 || orientation > 8)
        return image;
    if (orientation == 8)
        return image.transformed(QTransform().rotate(270));
    const bool mirror = orientation == 2 || orientation == 3 || orientation == 7;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5;
    if (mirror || flip)
        image.mirror(mirror, flip);
    if (orientation >= 5)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// TurboJPEG when it takes the file: none with `why` unset when it refuses it.
QImage decodeJpeg(const uchar* data, qint64 size, int target, qint64 coefficients, Failure* why) {
    const QSize stored = Jpeg::decodableSize(data, size);
    if (!stored.isValid())
        return {};
    if (!withinDecodeBounds(stored)) {
        *why = Failure::Refused;
        return {};
    }
    const int orientation = Jpeg::exifOrientation(data, size);
    const bool turned = orientation >= 5;
    const QSize shown = turned ? stored.transposed() : stored;
    const QSize out = fitted(shown, maxPixelSize(shown, target));
    const QSize outStored = turned ? out.transposed() : out;
    // The IDCT's output at the scale it will pick, the smooth scale to the
    // wanted size when that differs, a turned copy, the coefficients of a
    // picture in several scans.
    const int m = Jpeg::scaleNumerator(stored, outStored, kFullDecodeBudgetBytes);
    const QSize decoded((stored.width() * m + 7) / 8, (stored.height() * m + 7) / 8);
    const qint64 need = pixelBytes(decoded) + (decoded != outStored ? pixelBytes(out) : 0) +
                        (orientation > 1 ? pixelBytes(out) : 0) + coefficients;
    const auto hold = reserve(need, why);
    if (!hold)
        return {};
    Jpeg::Outcome outcome = Jpeg::Outcome::Refused;
    QImage image = Jpeg::decode(data, size, outStored, kFullDecodeBudgetBytes, &outcome);
    if (outcome == Jpeg::Outcome::Truncated)
        *why = Failure::Corrupt;
    return outcome == Jpeg::Outcome::Decoded ? oriented(std::move(image), orientation) : QImage();
}

// libspng when it takes the file: none with `why` unset when it refuses it.
QImage decodePng(const uchar* data, qint64 size, int target, Failure* why) {
    const QSize stored = Png::storedSize(data, size);
    if (!stored.isValid())
        return {};
    if (!withinDecodeBounds(stored)) {
        *why = Failure::Refused;
        return {};
    }
    if (pixelBytes(stored) > kFullDecodeBudgetBytes)
        return {}; // Qt's reader scales row by row
    const QSize out = fitted(stored, maxPixelSize(stored, target));
    const auto hold = reserve(pixelBytes(stored) + pixelBytes(out), why);
    if (!hold)
        return {};
    return Png::decode(data, size, out, kFullDecodeBudgetBytes);
}

// Qt's reader, for what the direct decoders leave: other formats, animated
// WebP, CMYK or 12-bit JPEG, a PNG libspng refuses or too large to decode whole.
// A GIF's logical screen, which Qt's reader allocates whole whatever the
// size of the frame it reports.
QSize gifScreen(const uchar* data, qint64 size) {
    if (size < 10 || std::memcmp(data, "GIF", 3) != 0)
        return {};
    return {data[6] | (data[7] << 8), data[8] | (data[9] << 8)};
}

QImage decodeWithReader(const uchar* data, qint64 size, int target, qint64 coefficients, Failure* why) {
    EndWatchingDevice device(data, size);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMb);
    // A GIF's reader reports its first frame but fills the whole screen.
    const QSize stored = reader.size().isValid() ? reader.size().expandedTo(gifScreen(data, size)) : QSize();
    if (stored.isValid() && !withinDecodeBounds(stored)) {
        *why = Failure::Refused;
        return {};
    }
    if (!reader.canRead()) {
        *why = Failure::Corrupt;
        return {};
    }
    // Sizes are worked out on the picture as shown; the reader scales before it turns.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = turned ? stored.transposed() : stored;
    const int width = stored.isValid() ? shown.width() : target;
    const int height = stored.isValid() ? shown.height() : target;
    const int m = maxPixelSize(QSize(width, height), target);
    const QSize out = fitted(stored.isValid() ? shown : QSize(target, target), m);
    if (stored.isValid() && out != shown)
        reader.setScaledSize(turned ? out.transposed() : out);
    const bool jpeg = reader.format() == "jpeg";
    // JPEG and PNG scale while they read (a JPEG at most twice the wanted
    // size each way, then once more); the rest read whole, then scale.
    qint64 need = qint64(kAllocationLimitMb) << 20; // a size the header does not give
    if (stored.isValid()) {
        if (jpeg)
            need = coefficients + pixelBytes(out) * 5;
        else if (reader.format() == "png")
            need = pixelBytes(out) * 2;
        else
            need = pixelBytes(stored) + pixelBytes(out) * 2;
    }
    const auto hold = reserve(need, why);
    if (!hold)
        return {};
    device.watchFromHere();
    QImage image = reader.read();
    if (image.isNull() || (jpeg && device.ranDry())) {
        *why = Failure::Corrupt;
        return {};
    }
    // Never larger than asked, whatever size the reader reported first.
    if (std::max(image.width(), image.height()) > m)
        image = image.scaled(fitted(image.size(), m), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage decodeFile(const QString& path, int target, Failure* why) {
    *why = Failure::None;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = Failure::Unreadable;
        return {};
    }
    const QByteArray head = file.peek(16);
    const bool webp = Webp::isWebp(reinterpret_cast<const uchar*>(head.constData()), head.size());
    if (webp) {
        const QByteArray chunk = file.peek(64);
        if (Webp::stillPictureSize(reinterpret_cast<const uchar*>(chunk.constData()), chunk.size()) ||
            file.size() <= chunk.size())
            return decodeWebp(file, target, why);
    }

    QByteArray bytes;
    qint64 size = file.size();
    const uchar* data = file.map(0, size);
    if (!data) {
        bytes = file.readAll();
        data = reinterpret_cast<const uchar*>(bytes.constData());
        size = bytes.size();
    }
    if (webp) // animated: its first frame only
        return normalised(decodeFirstFrame(data, size, target, why));
    QImage image;
    qint64 coefficients = 0;
    if (Jpeg::isJpeg(data, size)) {
        const auto layout = readJpegLayout(QByteArrayView(data, size), kMaxJpegScans);
        if (layout && layout->scans > kMaxJpegScans) {
            *why = Failure::Refused;
            return {};
        }
        coefficients = layout ? layout->coefficientBytes() : 0;
        image = decodeJpeg(data, size, target, coefficients, why);
    } else if (Png::isPng(data, size)) {
        image = decodePng(data, size, target, why);
    }
    if (image.isNull() && *why == Failure::None)
        image = decodeWithReader(data, size, target, coefficients, why);
    return normalised(std::move(image));
}

// A picture-cache file that turns out corrupt is removed, so the next request
// downloads it again instead of failing for good.
QImage decodeOrForget(const QString& path, int target) {
    const QString key = fileKey(QFileInfo(path));
    {
        QMutexLocker lock(&refusedLock);
        if (refusedFiles.contains(key))
            return {};
    }
    Failure why = Failure::None;
    QImage image = decodeFile(path, target, &why);
    if (image.isNull()) {
        const char* reason = why == Failure::Corrupt      ? "damaged"
                             : why == Failure::Refused    ? "refused (too large or unsafe)"
                             : why == Failure::Unreadable ? "unreadable"
                                                          : "not a picture";
        qCWarning(lcPictures).noquote() << "picture not decoded:" << QFileInfo(path).fileName() << reason;
    }
    if (why == Failure::Corrupt && ImageCache::isDefaultCacheFile(path))
        QFile::remove(path);
    if (why == Failure::Refused) {
        QMutexLocker lock(&refusedLock);
        refusedFiles.insert(key);
    }
    return image;
}

// The smallest whole-pixel rectangle holding the box, inside the picture.
QRect cutRect(QSize size, const Box& box) {
    const QRectF exact(size.width() * box.l, size.height() * box.t, size.width() * (box.r - box.l),
                       size.height() * (box.b - box.t));
    return exact.toAlignedRect().intersected(QRect(QPoint(0, 0), size));
}

// A view of part of a 32-bit picture without copying it; valid while `image` lives.
QImage region(const QImage& image, const QRect& rect) {
    if (rect == image.rect())
        return image;
    return {image.constScanLine(rect.y()) + qsizetype(rect.x()) * 4, rect.width(), rect.height(),
            image.bytesPerLine(), image.format()};
}

// The look over `source`; a copy of it when there is no look (or it failed),
// so the result owns its pixels.
QImage finished(const QImage& source, int look) {
    QImage out = look >= 1 ? PageLooks::apply(source, look) : QImage();
    if (out.isNull())
        out = source.copy();
    if (out.hasAlphaChannel())
        out.convertTo(QImage::Format_ARGB32_Premultiplied); // the form QPainter draws fastest
    return out;
}

// The rows of `rect` moved up within the picture's own bytes, recoloured on
// the way, and a picture over them that keeps those bytes alive: no second
// page-sized buffer while most of the page is kept.
QImage trimmedInPlace(QImage decoded, const QRect& rect, int look) {
    auto* owner = new QImage(std::move(decoded));
    uchar* base = owner->bits();
    if (!base) {
        delete owner;
        return {};
    }
    std::optional<PageLooks::RowFilter> filter;
    if (const std::optional<PageLooks::Matrix> m = PageLooks::matrix(look))
        filter.emplace(*m);
    const qsizetype stride = owner->bytesPerLine();
    const qsizetype rowBytes = qsizetype(rect.width()) * 4;
    for (int y = 0; y < rect.height(); ++y) {
        uchar* to = base + y * rowBytes;
        // Never past the source row: each row moves to the same place or
        // earlier, so the look may read ahead of where it writes and move the
        // row on the way, in the one pass.
        const uchar* from = base + (rect.y() + y) * stride + qsizetype(rect.x()) * 4;
        if (filter)
            filter->apply(reinterpret_cast<const quint32*>(from), reinterpret_cast<quint32*>(to),
                          rect.width());
        else
            std::memmove(to, from, size_t(rowBytes));
    }
    const QImage::Format format = owner->format();
    return {base,     rect.width(), rect.height(),
            rowBytes, format,       [](void* picture) { delete static_cast<QImage*>(picture); },
            owner};
}

double aspectOf(const QImage& image) {
    return double(image.height()) / std::max(image.width(), 1);
}

} // namespace

QString cacheKey(const QString& file, int width, int look, bool trim) {
    return file + u'|' + QString::number(width) + u'|' + QString::number(look) + u'|' +
           (trim ? u"true"_s : u"false"_s);
}

qint64 cacheBudget(const QList<QSize>& screens) {
    qint64 pixels = 0;
    for (const QSize& s : screens)
        pixels += qint64(std::max(0, s.width())) * std::max(0, s.height());
    return std::clamp(pixels * 4 * kCacheScreens, kMinCacheCost, kCacheCostLimit);
}

namespace {
qint64 screensBudget() {
    QList<QSize> sizes;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens())
            sizes << (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    }
    return cacheBudget(sizes);
}

// Sizes the cache now and again whenever the screens change.
void followScreens(QCache<QString, Entry>& entries) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const auto fit = [&entries] { entries.setMaxCost(screensBudget()); };
    const auto watch = [fit](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, screen, fit);
        QObject::connect(screen, &QScreen::physicalDotsPerInchChanged, screen, fit);
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, screen, fit);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, app, [fit, watch](QScreen* screen) {
        watch(screen);
        fit();
    });
    // Still listed while the signal runs: measured once it has gone.
    QObject::connect(app, &QGuiApplication::screenRemoved, app,
                     [fit] { QTimer::singleShot(0, QCoreApplication::instance(), fit); });
    fit();
}
} // namespace

QCache<QString, Entry>& cache() {
    static QCache<QString, Entry> entries(kCacheCostLimit);
    static const bool sized = (followScreens(entries), true);
    Q_UNUSED(sized);
    return entries;
}

void releaseAfterDecodes() {
#if defined(__GLIBC__)
    if (!onGuiThread())
        return;
    static QTimer* rest = [] {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kReleaseDelayMs);
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            if (decodePool().activeThreadCount() > 0) {
                timer->start(); // still decoding: not a rest yet
                return;
            }
            // The pool threads' arenas keep what their decodes freed.
            QThreadPool::globalInstance()->start([] { malloc_trim(0); });
        });
        return timer;
    }();
    rest->start();
#endif
}

void clearMemory() {
    cache().clear();
    QMutexLocker lock(&refusedLock);
    refusedFiles.clear();
}

QThreadPool& decodePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

std::optional<Result> cached(const QString& file, int width, int look, bool trim) {
    if (!onGuiThread())
        return std::nullopt;
    const Entry* entry = cache().object(cacheKey(file, width, look, trim));
    if (!entry)
        return std::nullopt;
    return Result{entry->image, aspectOf(entry->image), entry->crop};
}

QCoro::Task<std::optional<Result>> load(QString file, int width, int look, bool trim) {
    const bool gui = onGuiThread();
    if (gui) {
        if (auto hit = cached(file, width, look, trim))
            co_return hit;
    }
    std::optional<Result> result =
        co_await QtConcurrent::run(&decodePool(), &render, file, width, look, trim);
    if (result && gui) {
        // QCache drops an entry dearer than its whole limit at once: nothing
        // here touches the entry after handing it over.
        const qint64 cost =
            std::max(qint64(result->image.width()) * result->image.height() * 4, result->bytes);
        cache().insert(cacheKey(file, width, look, trim), new Entry{result->image, result->crop}, cost);
    }
    if (gui)
        releaseAfterDecodes();
    co_return result;
}

std::optional<Result> render(const QString& file, int width, int look, bool trim) {
    QImage decoded = decodeOrForget(file, std::max(width, kMinLoadWidth));
    if (decoded.isNull())
        return std::nullopt;
    Box crop = Box::wholePage();
    QRect rect = decoded.rect();
    if (trim) {
        crop = ludora::detectMargins(decoded);
        if (crop != Box::wholePage()) {
            rect = cutRect(decoded.size(), crop);
            if (rect.isEmpty()) { // not expected: the box lies inside the page
                rect = decoded.rect();
                crop = Box::wholePage();
            }
        }
    }
    // The decoded picture is ours alone: the look goes over its own bytes.
    QImage image;
    qint64 held = 0;
    if (rect == decoded.rect()) {
        image = std::move(decoded);
        PageLooks::applyInPlace(image, look);
    } else if (qint64(rect.width()) * rect.height() * 4 >= qint64(decoded.width()) * decoded.height() * 3) {
        held = qint64(decoded.bytesPerLine()) * decoded.height();
        image = trimmedInPlace(std::move(decoded), rect, look);
    } else {
        image = finished(region(decoded, rect), look); // a small crop does not keep the whole page
    }
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    return Result{image, aspectOf(image), crop, held};
}

QImage decode(const QString& file, int target) {
    return decodeOrForget(file, target);
}

int maxPixelSize(QSize source, int target) {
    const int w = source.width(), h = source.height();
    double m = 0;
    if (w < h)
        m = std::min(double(h) * target / std::max(w, 1), double(h)); // portrait: target pixels wide
    else
        m = std::min(double(target), double(w));
    return int(std::clamp(m, double(kMinPixelSize), double(kMaxPixelSize)));
}

bool withinDecodeBounds(QSize source) {
    return source.width() >= 1 && source.height() >= 1 && source.width() <= kMaxSourceSide &&
           source.height() <= kMaxSourceSide && qint64(source.width()) * source.height() <= kMaxSourcePixels;
}

QImage renderCropBox(const QString& file, Box box, int width, int look) {
    if (!std::isfinite(box.l) || !std::isfinite(box.t) || !std::isfinite(box.r) || !std::isfinite(box.b))
        return {};
    box = Box{std::clamp(box.l, 0.0, 1.0), std::clamp(box.t, 0.0, 1.0), std::clamp(box.r, 0.0, 1.0),
              std::clamp(box.b, 0.0, 1.0)};
    if (box.r <= box.l || box.b <= box.t)
        return {};
    const double target =
        std::min(double(std::max(width, 1)) / std::max(box.r - box.l, kMinCropSpan), double(kMaxCropTarget));
    const QImage decoded = decodeOrForget(file, int(target));
    if (decoded.isNull())
        return {};
    const QRect rect = cutRect(decoded.size(), box);
    if (rect.isEmpty())
        return {};
    return finished(region(decoded, rect), look);
}

QCoro::Task<QImage> cropBox(QString file, Box box, int width, int look) {
    co_return co_await QtConcurrent::run(&decodePool(), &renderCropBox, file, box, width, look);
}

} // namespace ludora::PageImages
