/*
 * Turns a cut-out region of a page into a captioned picture, encodes it as PNG and writes it to
 * disk. makeSharePicture() draws by the numbers of shareLayout(); writePicture() encodes through
 * pngData(), which tries a parallel encoder first and falls back to Qt's writer. That encoder
 * splits the rows into bands, deflates them on a private pool and joins the results in row order.
 * The rest limits tall regions, builds file names and copies an image file byte for byte. Failures
 * come back as empty values or as a Saved with a message.
 */
#include "reader/model/ReaderExport.h"

#include "service/TextFunctions.h"
#include "service/WebpDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFuture>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace ludora::ReaderExport {

namespace {

// One point a pixel: sizes are given in pixels of the picture.
QFont font(double pixels, bool bold) {
    QFont f;
    // Qt rejects pixel sizes of 0 or less, so tiny values become 1.
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString fitted(const QString& text, const QFont& f, double width) {
    QString line = text;
    line.replace(u'\n', u' ');
    return QFontMetricsF(f).elidedText(line, Qt::ElideRight, width);
}

} // namespace

// The sizes in the band scale with its height. A 1000 x 500 region gets a band of 120, a canvas of
// 1000 x 620, text from x = 30 with 940 to fill, and baselines at 554 and 596. Below a width of
// 750 the band stays at kMinBand, and at 45 or less textWidth is no longer positive, so
// makeSharePicture() draws no text.
ShareLayout shareLayout(QSize region) {
    ShareLayout l;
    const int w = std::max(region.width(), 0), h = std::max(region.height(), 0);
    l.band = std::max(kMinBand, int(std::lround(0.12 * w)));
    l.canvas = QSize(w, h + l.band);
    l.picture = QRect(0, 0, w, h);
    l.strip = QRect(0, h, w, kStrip);
    l.textLeft = 0.25 * l.band;
    l.textWidth = w - 0.5 * l.band;
    l.titlePixels = 0.3 * l.band;
    l.captionPixels = 0.21 * l.band;
    l.titleBaseline = h + l.band - 0.55 * l.band;
    l.captionBaseline = h + l.band - 0.2 * l.band;
    return l;
}

QString captionText(const QString& link) {
    QString bare = link;
    bare.remove(u"https://"_s);
    bare.remove(u"http://"_s);
    return u"Ludora \u00b7 "_s + bare;
}

// Measures with the same font makeSharePicture() draws with; if the two differed, the cut text
// could overrun the band.
QString titleLine(const QString& title, const ShareLayout& layout) {
    return fitted(title, font(layout.titlePixels, true), layout.textWidth);
}

QString captionLine(const QString& caption, const ShareLayout& layout) {
    return fitted(caption, font(layout.captionPixels, false), layout.textWidth);
}

QImage makeSharePicture(const QImage& region, const QString& title, const QString& link) {
    if (region.isNull())
        return {};
    const ShareLayout l = shareLayout(region.size());
    // Opaque: the PNG has three channels, which encodes faster and smaller.
    QImage canvas(l.canvas, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    // Filled before the region is drawn, so see-through parts of the region show this colour and
    // not uninitialised pixels.
    canvas.fill(QColor::fromRgb(kBandColour));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(l.picture, region);
    p.fillRect(l.strip, QColor::fromRgb(kAccentColour));
    if (l.textWidth > 0) {
        const QFont titleFont = font(l.titlePixels, true);
        p.setFont(titleFont);
        p.setPen(QColor::fromRgb(kTitleColour));
        p.drawText(QPointF(l.textLeft, l.titleBaseline), titleLine(title, l));
        p.setFont(font(l.captionPixels, false));
        p.setPen(QColor::fromRgb(kCaptionColour));
        p.drawText(QPointF(l.textLeft, l.captionBaseline), captionLine(captionText(link), l));
    }
    p.end();
    return canvas;
}

namespace {

// Fast PNG: the rows filtered with "up" and deflated at zlib's first level
// in bands, one band a thread, joined into one stream as parallel gzip tools
// do. Qt's writer tries every filter on every row at the default level,
// which costs ten page decodes for one share picture.
constexpr int kBandRows = 128;

// Because the pool is separate from Qt's global one, a caller that blocks in fastPng() on a global
// pool thread takes no thread the bands need. The pool is never deleted, so nothing waits on it at
// exit.
QThreadPool& encodePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
        return p;
    }();
    return *pool;
}

struct Band {
    QByteArray deflated;
    // 1 is the Adler-32 of no bytes, the value a checksum starts from.
    uLong adler = 1;
    qsizetype length = 0; // filtered bytes
    bool ok = false;
};

// Filters and deflates rows first up to, but not including, last. Each call has its own z_stream,
// so no band refers back into the data of another and they can run in any order.
Band deflateBand(const QImage& rgb, int first, int last, bool final) {
    Band band;
    const qsizetype row = qsizetype(rgb.width()) * 3;
    QByteArray filtered;
    filtered.resize((row + 1) * (last - first));
    char* out = filtered.data();
    for (int y = first; y < last; ++y) {
        const uchar* cur = rgb.constScanLine(y);
        // The row above comes from the picture, not the band, so a band's first row is filtered
        // against the last row of the band before. Only row 0 has none; PNG counts it as zeros,
        // which leaves the bytes as they are.
        const uchar* up = y > 0 ? rgb.constScanLine(y - 1) : nullptr;
        *out++ = 2; // up
        // Differences wrap modulo 256, as PNG expects: 10 under 250 is stored as 16.
        for (qsizetype i = 0; i < row; ++i)
            *out++ = char(up ? uchar(cur[i] - up[i]) : cur[i]);
    }
    band.length = filtered.size();
    band.adler = adler32(1, reinterpret_cast<const Bytef*>(filtered.constData()), uInt(filtered.size()));
    z_stream z{};
    // Negative window bits give raw deflate without header or checksum; fastPng() writes those
    // once for the joined stream.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return band;
    // deflateBound() is meant for a single finishing call, so the extra bytes leave room for the
    // marker a flush adds.
    band.deflated.resize(qsizetype(deflateBound(&z, uLong(filtered.size()))) + 16);
    z.next_in = reinterpret_cast<Bytef*>(filtered.data());
    z.avail_in = uInt(filtered.size());
    z.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
    z.avail_out = uInt(band.deflated.size());
    // A full flush ends the band on a byte boundary, so the next one can follow.
    const int result = deflate(&z, final ? Z_FINISH : Z_FULL_FLUSH);
    // A flush that fills the output exactly may have more to write, so it counts as failed. Only
    // the last band may finish the stream, since a decoder stops at the final block.
    band.ok = final ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    band.deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return band;
}

void appendBigEndian(QByteArray& out, quint32 value) {
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    appendBigEndian(out, quint32(data.size()));
    // The checksum covers the type and the data but not the length, so it starts after the length
    // field.
    const qsizetype start = out.size();
    out.append(type, 4).append(data);
    appendBigEndian(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start),
                                       uInt(out.size() - start))));
}

QByteArray fastPng(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    // Keeps a full band of filtered rows within 1 GiB, which fits zlib's 32-bit lengths. Wider
    // pictures return empty and go to Qt's writer.
    if (rgb.isNull() || qsizetype(w) * 3 + 1 > (qsizetype(1) << 30) / kBandRows)
        return {};
    QList<QFuture<Band>> running;
    // A picture 300 rows high gives bands 0-128, 128-256 and 256-300, the last one marked final.
    // Each task holds its own shared reference to the pixels, so an early return below leaves
    // running tasks with valid data.
    for (int first = 0; first < h; first += kBandRows) {
        const int last = std::min(h, first + kBandRows);
        running.append(QtConcurrent::run(&encodePool(), &deflateBand, rgb, first, last, last == h));
    }
    QByteArray stream("\x78\x01", 2); // deflate, 32 KB window, fastest
    uLong adler = 1;
    // Taken in the order queued, whichever band finishes first, because the deflated parts must
    // follow one another from top to bottom.
    for (QFuture<Band>& future : running) {
        const Band band = future.result();
        if (!band.ok)
            return {};
        stream.append(band.deflated);
        // Combining needs the length before compression of the part being added, which is why Band
        // keeps its filtered size.
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
    }
    appendBigEndian(stream, quint32(adler));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(w));
    appendBigEndian(header, quint32(h));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", stream);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace

QByteArray pngData(const QImage& picture) {
    if (picture.isNull())
        return {};
    QByteArray data = fastPng(picture);
    if (!data.isEmpty())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return {};
    return data;
}

// The box is in fractions of the page, so tallness is compared in pixels. On a 1000 x 4000 page
// the full region is cut to a span of 0.5; a centre of 0.9 asks for top 0.65, which is clamped to
// 0.5 so the cut stays inside the region.
Box limitTallRegion(Box region, QSize page, std::optional<double> centreY) {
    const double w = (region.r - region.l) * page.width();
    const double h = (region.b - region.t) * page.height();
    if (w <= 0 || h <= 0 || page.height() <= 0 || h <= kMaxTallness * w)
        return region;
    const double span = kMaxTallness * w / page.height();
    double top = centreY ? *centreY - span / 2 : region.t;
    // The bounds are in order here: the region is taller than the limit, so span is less than its
    // height.
    top = std::clamp(top, region.t, region.b - span);
    return Box{region.l, top, region.r, top + span};
}

QString fileNameSafeCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Goes by code point, so a letter outside the basic plane is judged whole and not as two
    // surrogates.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U' ' || c == U'-' || c == U'_')
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString fileNameLabel(const QString& label) {
    QString out;
    out.reserve(label.size());
    for (const char32_t c : label.toUcs4()) {
        // Direction marks would let the name read otherwise than it is
        // ("1.exe" drawn as "exe.1").
        if (c == U'/' || QChar::category(c) == QChar::Other_Control || isBidiControl(c))
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString pictureFileName(const QString& comicTitle, const QString& label, int page) {
    QString title = trimSpacesAndTabs(fileNameSafeCharacters(comicTitle));
    if (title.isEmpty())
        title = u"Comic"_s;
    return trimSpacesAndTabs(QString(title + u' ' + fileNameLabel(label) + u" p"_s + QString::number(page)));
}

QString imageFileExtension(const QString& file) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray head = f.peek(16);
        if (Webp::isWebp(reinterpret_cast<const uchar*>(head.constData()), head.size()))
            return u"webp"_s;
        f.close();
    }
    QImageReader reader(file);
    // The content decides, so a PNG named .jpg is reported as png. The file's own suffix counts
    // only when no format is recognised.
    reader.setDecideFormatFromContent(true);
    const QString format = QString::fromLatin1(reader.format()).toLower();
    if (!format.isEmpty())
        return format == u"jpeg" ? u"jpg"_s : format;
    QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix.isEmpty() || suffix == u"img")
        return u"jpg"_s;
    return suffix;
}

Saved writePicture(const QString& path, const QImage& picture) {
    const QByteArray data = pngData(picture);
    if (data.isEmpty())
        return {u"The picture couldn\u2019t be saved."_s, false};
    QSaveFile file(path);
    // The order matters: commit() is reached only after a complete write, and a QSaveFile that is
    // not committed discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {u"The picture couldn\u2019t be saved: "_s + file.errorString(), false};
    return {u"Saved "_s + QFileInfo(path).fileName(), true};
}

Saved copyImageFile(const QString& source, const QString& path) {
    // Never the old file first: it goes only once the new one is complete.
    const auto failed = [](const QString& why) {
        return Saved{u"The image couldn\u2019t be saved: "_s + why, false};
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(in.errorString());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return failed(out.errorString());
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        // read() returns nothing both at the end and on failure, so the error state tells them
        // apart; without this check a failed read could pass for the end and a cut-off copy be
        // committed.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return failed(in.errorString());
        if (out.write(chunk) != chunk.size())
            return failed(out.errorString());
    }
    if (!out.commit())
        return failed(out.errorString());
    return {u"Saved "_s + QFileInfo(path).fileName(), true};
}

} // namespace ludora::ReaderExport
