/*
 * Answers media paths with comic covers, pages and thumbnails that are drawn when asked for, not
 * read from files. A request is matched against two path patterns, looked up in the catalogue,
 * drawn with QPainter, encoded and wrapped in a reply that may be cached. Pages and covers are
 * laid out in fixed coordinates and scaled to the wanted size, so a small picture is the same
 * drawing made smaller. The random details are seeded from ids and positions, not from the clock
 * or the size. For one chosen comic some replies are cut short, corrupt or missing.
 */
#include "demo/DemoPictures.h"

#include "demo/DemoCatalogCases.h"
#include "demo/DemoRandom.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <cmath>
#include <webp/encode.h>

using namespace Qt::StringLiterals;

namespace ludora::demo::pictures {

namespace {

// Covers are laid out in the coordinates of the large size. The small one is 0.4 times as wide and
// as high (240 / 600, 360 / 900), so nothing is stretched; a new size should keep the 2:3 shape.
constexpr QSize kCoverSize(600, 900);
constexpr QSize kSmallCoverSize(240, 360);
constexpr int kThumbWidth = 200;

// Sizes are in pixels and not points, so the lettering doesn't depend on the image's resolution
// setting. The floor of 6 also keeps zero and negative sizes away from Qt, which doesn't accept
// them.
QFont letteringFont(int pixelSize, bool heavy = false) {
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(std::max(6, pixelSize));
    f.setWeight(heavy ? QFont::Black : QFont::DemiBold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void drawFigure(QPainter& p, const QRectF& r, const QColor& colour, bool faceLeft) {
    // The head is limited by both sides of the box, so it stays round in wide and in narrow ones.
    // A cover figure of 90 by 230 gets min(55.8, 59.8) = 55.8.
    const double headD = std::min(r.width() * 0.62, r.height() * 0.26);
    const QRectF head(r.center().x() - headD / 2, r.top(), headD, headD);
    // The body starts slightly above the bottom of the head, and its height grows by the same
    // amount, so it still ends at the bottom of the box. The head is painted afterwards and hides
    // the overlap.
    const QRectF body(r.left(), head.bottom() - headD * 0.08, r.width(),
                      r.bottom() - head.bottom() + headD * 0.08);
    p.setPen(QPen(QColor(20, 20, 24), std::max(2.0, r.width() * 0.04)));
    p.setBrush(colour);
    p.drawRoundedRect(body, r.width() * 0.3, r.width() * 0.3);
    p.setBrush(QColor(238, 206, 174));
    p.drawEllipse(head);
    p.setBrush(colour.darker(160));
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock: the chord
    // runs from 20 to 160 degrees, over the top of the head.
    p.drawChord(head, 20 * 16, 140 * 16); // hair
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 24));
    const double eye = std::max(2.0, headD * 0.09);
    // Moves both eyes to one side to show where the figure looks. Facing right, they sit at -0.05
    // and +0.29 head widths from the centre.
    const double shift = faceLeft ? -headD * 0.12 : headD * 0.12;
    for (double dx : {-headD * 0.17, headD * 0.17})
        p.drawEllipse(QPointF(head.center().x() + dx + shift, head.center().y() + headD * 0.08), eye, eye);
}

// Paints from back to front: sky, scenery, then the ground over the scenery's lower part. The
// random numbers are taken in drawing order, so adding or moving a draw changes what follows it in
// the panel.
void drawScene(QPainter& p, const QRect& r, const DemoPanel& panel, DemoRandom& rng) {
    const double horizon = r.top() + r.height() * 0.7;
    QLinearGradient sky(r.topLeft(), QPointF(r.left(), horizon));
    sky.setColorAt(0, panel.sky);
    sky.setColorAt(1, panel.sky.lighter(106));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), horizon - r.top() + 1), sky);

    // Takes just the hue from the ground, with a fixed saturation and brightness, so the scenery
    // matches the ground in tone but stays distinct from it.
    const QColor mid = QColor::fromHsv(panel.ground.hue(), 60, 150);
    p.setPen(Qt::NoPen);
    switch (panel.scene) {
    case 0: { // sun and hills
        p.setBrush(QColor(255, 226, 140));
        const double d = r.width() * 0.16;
        p.drawEllipse(QPointF(r.left() + r.width() * rng.range(0.15, 0.85), r.top() + r.height() * 0.2),
                      d / 2, d / 2);
        p.setBrush(mid);
        for (int i = 0; i < 3; ++i) {
            const double w = r.width() * rng.range(0.4, 0.8);
            // Centred on the horizon; the ground painted at the end covers the lower half and
            // leaves a hill.
            p.drawEllipse(QPointF(r.left() + r.width() * rng.unit(), horizon), w / 2, r.height() * 0.18);
        }
        break;
    }
    case 1: { // roofs with lit windows
        double x = r.left();
        // Each house moves x on by its width, which ends the loop. The last one may run past the
        // right edge, where the clip set by drawPanel cuts it off.
        while (x < r.right()) {
            const double w = r.width() * rng.range(0.08, 0.18);
            const double h = r.height() * rng.range(0.15, 0.45);
            p.setBrush(mid.darker(130));
            p.drawRect(QRectF(x, horizon - h, w - 2, h + 1));
            p.setBrush(QColor(255, 214, 120));
            // One window for each 26 pixels of height, leaving room at the foot. A house 100 high
            // gets ceil(74 / 26) = 3, starting 10, 36 and 62 below the roof; one of 26 or less
            // gets none.
            const int windows = std::max(0, int(std::ceil((h - 26) / 26.0)));
            for (int k = 0; k < windows; ++k)
                if (rng.chance(0.5))
                    p.drawRect(QRectF(x + w * 0.3, horizon - h + 10 + 26 * k, w * 0.25, 10));
            x += w;
        }
        break;
    }
    case 2: { // waves
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(mid, std::max(2.0, r.height() * 0.012)));
        // The rows lie 5, 11, 17 and 23 percent of the panel's height above the horizon. Adding
        // the row to the sine's phase keeps their crests from lining up.
        for (int row = 0; row < 4; ++row) {
            QPainterPath wave;
            const double y = horizon - r.height() * (0.05 + row * 0.06);
            wave.moveTo(r.left(), y);
            for (int k = 0; k <= 24; ++k) {
                const double x = r.left() + k * r.width() / 24.0;
                wave.lineTo(x, y + std::sin(x / r.width() * 18 + row) * r.height() * 0.015);
            }
            p.drawPath(wave);
        }
        p.setPen(Qt::NoPen);
        break;
    }
    // Takes any scene number other than 0, 1 and 2, so an unknown one still gets a background.
    default: { // trees
        p.setBrush(mid.darker(120));
        for (int i = 0; i < 7; ++i) {
            const double cx = r.left() + r.width() * rng.unit();
            const double w = r.width() * rng.range(0.05, 0.1);
            const double h = r.height() * rng.range(0.2, 0.4);
            const QPointF tri[3] = {{cx - w, horizon}, {cx + w, horizon}, {cx, horizon - h}};
            p.drawPolygon(tri, 3);
        }
        break;
    }
    }
    // Must come after the scenery, whose lower parts it hides. QRect's bottom() is the last row
    // inside the rectangle, so the extra 1 is needed to fill that row too.
    p.fillRect(QRectF(r.left(), horizon, r.width(), r.bottom() - horizon + 1), panel.ground);
}

void drawPanel(QPainter& p, const DemoPage& page, const DemoPanel& panel, const DemoComic& comic,
               quint64 seed) {
    const QRect r = page.pixels(panel.box);
    // Each panel has its own random sequence, seeded from the page and the panel's corner, so a
    // change inside one panel leaves the others as they were.
    DemoRandom rng = DemoRandom::of({3, seed, quint64(panel.box.x()), quint64(panel.box.y())});
    p.save();
    // Figures and scenery may reach over the edge, and the clip keeps them out of the neighbouring
    // panels. The restore at the end lifts it for the next panel.
    p.setClipRect(r);
    drawScene(p, r, panel, rng);
    for (const DemoFigure& f : panel.figures) {
        // A character number outside the cast gets a neutral grey, as indexing the list with it
        // would be out of bounds.
        const QColor colour = f.character >= 0 && f.character < comic.cast.size()
                                  ? comic.cast[f.character].colour
                                  : QColor(150, 150, 160);
        // A figure right of the panel's middle faces left and the others face right, so they look
        // inwards.
        drawFigure(p, page.pixels(f.box), colour, f.box.center().x() > panel.box.center().x());
    }
    const double border = std::max(3.0, page.size.width() / 320.0);
    // Painted last, over whatever touches the edge. The line is moved inwards by half its width,
    // or the clip would cut its outer half away. A page 1200 wide gets 3.75; below 960 the minimum
    // of 3 applies.
    p.setPen(QPen(QColor(16, 16, 20), border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r).adjusted(border / 2, border / 2, -border / 2, -border / 2));
    p.restore();
}

void drawSpeech(QPainter& p, const DemoPage& page, const DemoBubble& b) {
    const QRectF r = page.pixels(b.box);
    const QRect panel = page.pixels(page.panels.value(b.panel).box);
    const double line = std::max(2.5, page.size.width() / 420.0);
    p.save();
    p.setClipRect(panel);
    p.setPen(QPen(QColor(16, 16, 20), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    // The tail is painted before the bubble, whose white body then hides the tail's upper edge so
    // the two join. The tip hangs below the bubble by 30 percent of its height.
    const QPointF tail[3] = {{r.left() + r.width() * 0.28, r.bottom() - line * 2},
                             {r.left() + r.width() * 0.4, r.bottom() - line * 2},
                             {r.left() + r.width() * 0.3, r.bottom() + r.height() * 0.3}};
    p.drawPolygon(tail, 3);
    const double radius = std::min(r.width(), r.height()) * 0.35;
    p.drawRoundedRect(r.adjusted(line / 2, line / 2, -line / 2, -line / 2), radius, radius);

    // The lettering shrinks until it fits the bubble.
    const double pad = std::min(r.width(), r.height()) * 0.16;
    const QRectF inner = r.adjusted(pad, pad * 0.8, -pad, -pad * 0.8);
    // Chosen by the page's own width and not the output's, because the painter's scale already
    // shrinks the lettering on thumbnails.
    int size = page.size.width() >= 1200 ? 34 : 26;
    QFont font = letteringFont(size);
    // The smallest size tried is 9. Text that doesn't fit even then is still drawn at 9.
    while (size > 8) {
        font = letteringFont(size);
        const QRectF need =
            QFontMetricsF(font).boundingRect(inner, Qt::AlignCenter | Qt::TextWordWrap, b.text);
        if (need.width() <= inner.width() && need.height() <= inner.height())
            break;
        --size;
    }
    p.setFont(font);
    p.setPen(QColor(16, 16, 20));
    p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, b.text);
    p.restore();
}

// Turns the letters into a path and scales that to the box, so unlike speech it needs no search
// for a font size.
void drawSoundEffect(QPainter& p, const DemoPage& page, const DemoBubble& b) {
    const QRectF r = page.pixels(b.box);
    QPainterPath path;
    path.addText(0, 0, letteringFont(100, true), b.text);
    const QRectF bounds = path.boundingRect();
    // An empty text or one of spaces has no outline, and the scale below would divide by zero.
    if (bounds.isEmpty())
        return;
    // The smaller ratio keeps the letters' proportions. Letters of 400 by 80 in a box of 200 by
    // 100 give min(0.47, 1.075) = 0.47.
    const double scale = std::min(r.width() * 0.94 / bounds.width(), r.height() * 0.86 / bounds.height());
    p.save();
    // Applied to the path in reverse order: its centre moves to the origin, then it is scaled,
    // tilted 4 degrees counterclockwise and placed at the box's centre. Another order would turn
    // it about the wrong point.
    p.translate(r.center());
    p.rotate(-4);
    p.scale(scale, scale);
    p.translate(-bounds.center());
    // The outline goes first, so the yellow fill covers its inner half and the letters keep their
    // shape. The pen is scaled with the path: 9 at a scale of 0.47 is about 4.2.
    p.setPen(QPen(QColor(16, 16, 20), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 40));
    p.drawPath(path);
    p.restore();
}

QByteArray encodeWebp(const QImage& image) {
    // The encoder reads three bytes per pixel in the order red, green, blue. QImage pads rows to 4
    // bytes, so the stride must be passed as well: a row of 201 pixels takes 604 bytes, not 603.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    uint8_t* out = nullptr;
    const size_t size =
        WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), 80, &out);
    // Copied before the free, since the buffer belongs to libwebp. A failed encoding reports size
    // 0 and gives an empty array.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

HttpReply picture(QByteArray bytes, PictureFormat format) {
    HttpReply r;
    r.body = std::move(bytes);
    r.contentType = pictureMimeType(format);
    // The header lets clients keep the picture for a day. Damaged pictures pass through here too
    // and can be cached like the others, while the not-found replies carry no such header.
    r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
    return r;
}

HttpReply notFound() {
    return HttpReply::error(404, u"Not found."_s, u"NOT_FOUND"_s);
}

// A PNG signature and a header chunk, then noise: readers fail part-way.
QByteArray corruptPng(quint64 seed) {
    // The length has to be given: the text contains zero bytes, and without it the array would end
    // at the first of them.
    QByteArray bytes("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
    DemoRandom rng = DemoRandom::of({4, seed});
    while (bytes.size() < 4096)
        bytes.append(char(rng.below(256)));
    return bytes;
}

} // namespace

QImage drawPage(const DemoCatalog& catalog, const DemoIssue& issue, int pageNo, QSize size) {
    const DemoPage page = catalog.page(issue, pageNo);
    const DemoComic* comic = catalog.comic(issue.comicId);
    // An invalid size means the page's own size.
    const QSize out = size.isValid() ? size : page.size;
    QImage image(out, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A page without panels, or whose comic is unknown, comes back white in the requested size and
    // not as a null image.
    if (!comic || page.panels.isEmpty())
        return image;
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // From here on everything is in page coordinates. The casts to double matter: in whole
    // numbers, 200 / 1200 would be 0.
    p.scale(out.width() / double(page.size.width()), out.height() / double(page.size.height()));
    // Issue 12, page 3 gives 12003, so pages below 1000 don't share a seed with another issue's.
    const quint64 seed = quint64(issue.id) * 1000 + quint64(pageNo);
    // All the panels go before any bubble, so no panel can paint over the lettering.
    for (const DemoPanel& panel : page.panels)
        drawPanel(p, page, panel, *comic, seed);
    for (const DemoBubble& b : page.bubbles) {
        if (b.sfx)
            drawSoundEffect(p, page, b);
        else
            drawSpeech(p, page, b);
    }
    return image;
}

QImage drawCover(const DemoComic& comic, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(size.width() / double(kCoverSize.width()), size.height() / double(kCoverSize.height()));
    const QRectF full(QPointF(0, 0), QSizeF(kCoverSize));
    // Seeded by the comic alone and not the size, so the small cover shows the same scene as the
    // large one.
    DemoRandom rng = DemoRandom::of({5, quint64(comic.id)});

    QLinearGradient bg(full.topLeft(), full.bottomLeft());
    bg.setColorAt(0, comic.hue.lighter(125));
    bg.setColorAt(1, comic.hue.darker(260));
    // Covers the whole image, which a new QImage needs because its pixels start out uninitialised.
    p.fillRect(full, bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 200, 200));
    p.drawEllipse(QPointF(rng.range(150.0, 450.0), rng.range(160.0, 300.0)), 110, 110);
    p.setBrush(comic.hue.darker(320));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(rng.range(0.0, 600.0), 700), rng.range(120.0, 260.0), rng.range(90.0, 160.0));
    // At most three of the cast, 120 apart with a random shift of up to 20. The second stands 30
    // lower and faces left.
    for (int i = 0; i < comic.cast.size() && i < 3; ++i)
        drawFigure(p, QRectF(140 + i * 120 + rng.range(-20.0, 20.0), 430 + (i % 2) * 30, 90, 230),
                   comic.cast[i].colour, i % 2 == 1);

    // A translucent dark band, painted over the figures' feet so the white title stays readable.
    p.fillRect(QRectF(0, 640, 600, 260), QColor(0, 0, 0, 110));
    p.setPen(QColor(255, 255, 255, 220));
    p.setFont(letteringFont(22));
    p.drawText(QRectF(36, 34, 528, 40), Qt::AlignLeft | Qt::AlignVCenter,
               comic.genres.value(0, u"Comic"_s).toUpper());
    int titleSize = 64;
    QFont font = letteringFont(titleSize, true);
    const QRectF titleBox(36, 660, 528, 200);
    // Tries 64, 60 and so on down to 24, the last size used even if the title still doesn't fit.
    while (titleSize > 20) {
        font = letteringFont(titleSize, true);
        const QRectF need =
            QFontMetricsF(font).boundingRect(titleBox, Qt::AlignLeft | Qt::TextWordWrap, comic.title);
        if (need.height() <= titleBox.height() && need.width() <= titleBox.width())
            break;
        titleSize -= 4;
    }
    p.setFont(font);
    // The shadow uses the same box size and flags as the white text, so both break their lines at
    // the same places.
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(titleBox.translated(3, 3), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, comic.title);
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, comic.title);
    return image;
}

QByteArray encode(const QImage& image, PictureFormat format) {
    // WebP goes straight to libwebp and so doesn't depend on an image plugin of Qt.
    if (format == PictureFormat::Webp)
        return encodeWebp(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // For PNG, -1 leaves the compression at Qt's default; 86 is the JPEG quality.
    image.save(&buffer, format == PictureFormat::Png ? "PNG" : "JPG", format == PictureFormat::Png ? -1 : 86);
    return bytes;
}

HttpReply render(const DemoCatalog& catalog, const QString& path) {
    // Static, so each pattern is built once. The numbers can't start with 0 and their digits are
    // limited, so the conversions below can't overflow.
    static const QRegularExpression coverRe(u"^/media/(cover|cover_small)/([1-9][0-9]{0,8})\\.jpg$"_s);
    static const QRegularExpression pageRe(
        u"^/media/(page|thumb)/([1-9][0-9]{0,12})/([1-9][0-9]{0,5})\\.(jpg|png|webp)$"_s);

    if (const auto m = coverRe.match(path); m.hasMatch()) {
        const DemoComic* comic = catalog.comic(m.captured(2).toLongLong());
        if (!comic)
            return notFound();
        const bool small = m.captured(1) == u"cover_small"_s;
        QByteArray bytes =
            encode(drawCover(*comic, small ? kSmallCoverSize : kCoverSize), PictureFormat::Jpeg);
        // The small cover stays whole, so this comic looks normal where that size is used.
        if (!small && comic->id == cases::kBrokenComic)
            bytes.truncate(bytes.size() / 2);
        return picture(std::move(bytes), PictureFormat::Jpeg);
    }

    const auto m = pageRe.match(path);
    if (!m.hasMatch())
        return notFound();
    const DemoIssue* issue = catalog.issue(m.captured(2).toLongLong());
    const int pageNo = m.captured(3).toInt();
    // The pattern has already ruled out page 0, so the upper limit is the only one left to check.
    if (!issue || pageNo > issue->pageCount)
        return notFound();
    const bool broken = issue->comicId == cases::kBrokenComic && issue->number == cases::kBrokenIssue;

    // Answered before the special cases below, so the thumbnails of damaged pages are whole.
    if (m.captured(1) == u"thumb"_s) {
        if (m.captured(4) != u"jpg"_s)
            return notFound();
        const QSize size = catalog.pageSize(*issue);
        // Multiplies before dividing, to keep the precision in whole numbers: a page of 1200 by
        // 1800 gives 1800 * 200 / 1200 = 300.
        const QSize thumb(kThumbWidth, size.height() * kThumbWidth / size.width());
        return picture(encode(drawPage(catalog, *issue, pageNo, thumb), PictureFormat::Jpeg),
                       PictureFormat::Jpeg);
    }

    const PictureFormat format = catalog.pageFormat(*issue, pageNo);
    // The extension has to match the page's own format; there is no conversion, so the other two
    // give a 404.
    if (m.captured(4) != pictureExtension(format))
        return notFound();
    if (broken && pageNo == cases::kMissingPage)
        return notFound();
    // Sent under the page's usual content type with a success status, so a client notices the
    // damage only when it decodes the picture.
    if (broken && pageNo == cases::kCorruptPage)
        return picture(corruptPng(quint64(issue->id)), format);
    QByteArray bytes = encode(drawPage(catalog, *issue, pageNo), format);
    // Cut after encoding: the data starts correctly and then stops half-way.
    if (broken && pageNo == cases::kTruncatedPage)
        bytes.truncate(bytes.size() / 2);
    return picture(std::move(bytes), format);
}

} // namespace ludora::demo::pictures
