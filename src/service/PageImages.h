#pragma once

#include "service/Box.h"
#include "service/MarginDetection.h"
#include "service/PageLooks.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <optional>
#include <qcoro/qcorotask.h>

// Turns a local picture file into a picture ready to draw: decoded at the size
// it is shown at (never at full resolution, never enlarged), optionally with
// its blank margins trimmed and one of the page looks applied, and kept in a
// memory cache. Decoding runs on the thread pool; the cache lives on the GUI
// thread.
namespace ludora::PageImages {

struct Result {
    QImage image;      // RGB32, or premultiplied ARGB32 for pictures with alpha
    double aspect = 1; // height / width, the width taken as at least 1
    Box crop;          // the part of the source picture the image shows
    qint64 bytes = 0;  // what the image holds when more than its pixels (trimmed in place)
};

struct Entry {
    QImage image;
    Box crop;
};

inline constexpr int kMinLoadWidth = 200;
inline constexpr int kMinPixelSize = 64;
inline constexpr int kMaxPixelSize = 16000;
// Pictures from outside are refused from their header beyond these bounds,
// and no decode may allocate more than the limit.
inline constexpr int kMaxSourceSide = 65535;
inline constexpr qint64 kMaxSourcePixels = 100'000'000;
inline constexpr int kAllocationLimitMb = 512;
// A picture is decoded whole (then scaled once) only while its full-size
// pixels stay within this; beyond it JPEG decodes at the smallest M/8 scale
// that still reaches the wanted size and PNG goes through Qt's row-by-row
// scaled read.
inline constexpr qint64 kFullDecodeBudgetBytes = qint64(256) << 20;
// What one decode may need at its peak, estimated from the file's header by
// the path that will run (the M/8 scale, a progressive JPEG's coefficients,
// the first frame of an animation); a file that needs more is refused
// before any allocation. All decodes in flight share a larger budget and
// wait for room in it (DecodeBudget).
inline constexpr qint64 kWorkingMemoryBytes = qint64(512) << 20;
// A progressive JPEG may repeat scans without end, each a full pass.
inline constexpr int kMaxJpegScans = 500;
// The decoded pictures are kept within a few screens' worth of pixels, for
// all screens together, between these bounds (four bytes per pixel).
inline constexpr int kCacheScreens = 2;
inline constexpr qint64 kMinCacheCost = qint64(16) << 20;
inline constexpr qint64 kCacheCostLimit = 167'772'160; // 160 MiB
// After the last decode of a batch, memory the decoders gave back is
// returned to the system once they have rested this long.
inline constexpr int kReleaseDelayMs = 250;
inline constexpr int kMaxCropTarget = 6000;
inline constexpr double kMinCropSpan = 0.05;

// "<path>|<width>|<look>|<true or false>": views build the same key to find a
// picture without waiting.
QString cacheKey(const QString& file, int width, int look, bool trim);

// The cost limit for screens of these sizes in device pixels.
qint64 cacheBudget(const QList<QSize>& screens);

// The decoded pictures, cost-limited by the screens attached (followed as
// they come, go and change). GUI thread only; the storage actions
// that clear the picture cache empty it through clearMemory().
QCache<QString, Entry>& cache();

// Empties the memory cache and forgets which files were refused, so they
// are tried again. GUI thread.
void clearMemory();

// Every decode on a pool says so when done (GUI thread): a batch of them
// leaves the allocator holding what they freed, handed back once they rest.
void releaseAfterDecodes();

// Decodes run here, not on the global pool: a slow picture must never hold
// up the picture cache's disk work or a download's copies.
QThreadPool& decodePool();

// A picture already decoded, answered at once (GUI thread).
std::optional<Result> cached(const QString& file, int width, int look, bool trim);

// Decodes at `width` (at least 200), trims, recolours and caches. None when
// the file cannot be decoded; a corrupt file of the picture cache is removed
// so that the next request fetches it again. Never throws.
QCoro::Task<std::optional<Result>> load(QString file, int width, int look, bool trim);

// What load does off the GUI thread, without the memory cache. Any thread.
std::optional<Result> render(const QString& file, int width, int look, bool trim);

// Decodes so the picture comes out `target` pixels wide, within the bounds;
// RGB32, or non-premultiplied ARGB32 for pictures with alpha; null on failure.
// Any thread.
QImage decode(const QString& file, int target);

// The bound on the longer side of a decode of a picture of `source` pixels
// (as shown, after its orientation) for a target width.
int maxPixelSize(QSize source, int target);
bool withinDecodeBounds(QSize source);

inline Box detectMargins(const QImage& image) {
    return ludora::detectMargins(image);
}

// The picture recoloured with a look; null when the look has no matrix.
inline QImage colourFilter(const QImage& image, int look) {
    return PageLooks::apply(image, look);
}

// One region of a page as a picture of its own, decoded for `width` pixels
// across the region. Not cached, not trimmed. Null for a box that is not
// finite or empty, or a file that cannot be decoded. Never throws.
QCoro::Task<QImage> cropBox(QString file, Box box, int width, int look);
QImage renderCropBox(const QString& file, Box box, int width, int look);

inline const QStringList& lookNames() {
    return PageLooks::names();
}

} // namespace ludora::PageImages
