#include "reader/model/ReaderExport.h"

#include "service/WebpDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spng.h>

using namespace Qt::StringLiterals;

namespace ludora::ReaderExport {

namespace {

// One point a pixel: sizes are given in pixels of the picture.
QFont font(double pixels, bool bold) {
    QFont f;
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

bool isSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

QString trimmedSpaces(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && isSpaceOrTab(text.at(from)))
        ++from;
    while (to > from && isSpaceOrTab(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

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

// Fast PNG: zlib's first level and one cheap filter for every row. Qt's
// writer tries each filter on every row at the default level, which costs
// ten page decodes for one share picture.
QByteArray fastPng(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    const qsizetype row = qsizetype(w) * 3;
    QByteArray packed;
    const uchar* data = rgb.constBits();
    if (rgb.bytesPerLine() != row) {
        packed.resize(row * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(packed.data() + row * y, rgb.constScanLine(y), size_t(row));
        data = reinterpret_cast<const uchar*>(packed.constData());
    }
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                  &spng_ctx_free);
    if (!ctx)
        return {};
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(w);
    ihdr.height = uint32_t(h);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    if (spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) ||
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1) ||
        spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP) ||
        spng_set_ihdr(ctx.get(), &ihdr) ||
        spng_encode_image(ctx.get(), data, size_t(row * h), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return {};
    size_t size = 0;
    int error = 0;
    void* out = spng_get_png_buffer(ctx.get(), &size, &error);
    if (!out || error)
        return {};
    QByteArray bytes(static_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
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

Box limitTallRegion(Box region, QSize page, std::optional<double> centreY) {
    const double w = (region.r - region.l) * page.width();
    const double h = (region.b - region.t) * page.height();
    if (w <= 0 || h <= 0 || page.height() <= 0 || h <= kMaxTallness * w)
        return region;
    const double span = kMaxTallness * w / page.height();
    double top = centreY ? *centreY - span / 2 : region.t;
    top = std::clamp(top, region.t, region.b - span);
    return Box{region.l, top, region.r, top + span};
}

QString fileNameSafeCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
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
        if (c == U'/' || QChar::category(c) == QChar::Other_Control)
            continue;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString pictureFileName(const QString& comicTitle, const QString& label, int page) {
    QString title = trimmedSpaces(fileNameSafeCharacters(comicTitle));
    if (title.isEmpty())
        title = u"Comic"_s;
    return trimmedSpaces(title + u' ' + fileNameLabel(label) + u" p"_s + QString::number(page));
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
