// A card's cover is one pixmap with its frame and corners baked in, copied
// without filtering where it lands on whole device pixels. It must look as
// the cover drawn with the card's render hints and the hairline stroked
// over it did.
#include "ComponentSupport.h"

#include "components/ComicCard.h"
#include "components/CoverImage.h"
#include "components/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ludora;

namespace {

constexpr int kWidth = 164;

QSize coverSize() {
    return {kWidth, ComicCard::coverHeight(kWidth)};
}

QImage canvas(qreal dpr) {
    QImage image(qCeil(220 * dpr), qCeil(300 * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Palette::background());
    return image;
}

// The cover as cards drew it before: the rounded picture scaled into its
// rectangle with antialiasing and smooth transforms, the placeholder below
// while it fades in, and the hairline stroked over both.
QImage drawnTheOldWay(const QImage& picture, QPointF origin, qreal opacity, qreal dpr) {
    QImage out = canvas(dpr);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect(origin, QSizeF(coverSize()));
    const QPixmap cover = picture.isNull()
                              ? QPixmap()
                              : CoverImage::fillCropped(picture, coverSize(), ComicCard::kCoverRadius, dpr);
    if (cover.isNull() || opacity < 1)
        CoverImage::paintPlaceholder(p, rect, ComicCard::kCoverRadius, dpr);
    if (!cover.isNull()) {
        p.setOpacity(opacity);
        p.drawPixmap(rect, cover, QRectF(QPointF(0, 0), QSizeF(cover.size())));
        p.setOpacity(1);
    }
    QImage frame(qCeil(rect.width() * dpr), qCeil(rect.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter f(&frame);
        f.setRenderHint(QPainter::Antialiasing);
        f.scale(dpr, dpr);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), rect.size()).adjusted(0.5, 0.5, -0.5, -0.5),
                            ComicCard::kCoverRadius, ComicCard::kCoverRadius);
        f.setPen(QPen(QColor(255, 255, 255, 15), 1));
        f.drawPath(path);
    }
    QPixmap framePixmap = QPixmap::fromImage(frame);
    framePixmap.setDevicePixelRatio(dpr);
    p.drawPixmap(rect.topLeft(), framePixmap);
    return out;
}

QImage drawnByTheCard(const QImage& picture, QPointF origin, qreal opacity, qreal dpr) {
    QImage out = canvas(dpr);
    QPainter p(&out);
    Comic plain(1, u"Salt"_s, u"https://covers.example/1.jpg"_s); // no badge, no progress over the cover
    ComicCard::Look look;
    if (!picture.isNull())
        look.cover = ComicCard::coverPixmap(picture, coverSize(), dpr);
    look.coverOpacity = opacity;
    look.devicePixelRatio = dpr;
    ComicCard{plain, qreal(kWidth), std::nullopt}.paint(p, origin, look);
    return out;
}

struct Difference {
    int most = 0;
    QPoint at;
};

// The largest channel difference over the cover's device pixels.
Difference compareCover(const QImage& a, const QImage& b, QPointF origin, qreal dpr) {
    const QRect area = QRectF(origin * dpr, QSizeF(coverSize()) * dpr).toAlignedRect().adjusted(-1, -1, 1, 1);
    Difference d;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            if (most > d.most)
                d = {most, {x, y}};
        }
    }
    return d;
}

} // namespace

TEST(CardCover, LooksAsTheFilteredCoverWithItsStrokedFrame) {
    struct Case {
        const char* name;
        bool dark;
        qreal dpr;
        QPointF origin;
        bool picture;
        qreal opacity;
    };
    const Case cases[] = {
        {"light, whole pixels", false, 1, {20, 10}, true, 1},
        {"dark, whole pixels", true, 1, {20, 10}, true, 1},
        {"dark, ratio 2", true, 2, {20, 10}, true, 1},
        {"light, ratio 2", false, 2, {20, 10}, true, 1},
        {"dark, half-way faded in", true, 1, {20, 10}, true, 0.5},
        {"light, ratio 2, faded in a little", false, 2, {20, 10}, true, 0.2},
        {"dark, between pixels", true, 1, {20.5, 10.25}, true, 1},
        {"dark, no cover yet", true, 2, {20, 10}, false, 1},
        {"light, no cover yet", false, 1, {20, 10}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyAppearance(c.dark ? u"dark"_s : u"light"_s);
        const QImage picture = c.picture ? test::drawnCover(3, qCeil(kWidth * c.dpr) + 40) : QImage();
        const QImage before = drawnTheOldWay(picture, c.origin, c.opacity, c.dpr);
        const QImage after = drawnByTheCard(picture, c.origin, c.opacity, c.dpr);
        const Difference d = compareCover(before, after, c.origin, c.dpr);
        EXPECT_LE(d.most, 2) << "at " << d.at.x() << "," << d.at.y();
    }
    applyAppearance(u"dark"_s);
}

TEST(CardCover, FrameAndCornersAreInThePixmap) {
    applyAppearance(u"dark"_s);
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage black(400, 600, QImage::Format_RGB32);
        black.fill(Qt::black);
        const QImage cover = ComicCard::coverPixmap(black, coverSize(), dpr).toImage();
        ASSERT_EQ(cover.size(), coverSize() * dpr);
        const int w = cover.width(), h = cover.height();
        // The corner is see-through, the middle is the picture, and the
        // edges carry the faint white hairline over it.
        EXPECT_EQ(qAlpha(cover.pixel(0, 0)), 0);
        EXPECT_EQ(cover.pixel(w / 2, h / 2), qRgb(0, 0, 0));
        for (const QPoint edge :
             {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)}) {
            SCOPED_TRACE(edge.x() * 10000 + edge.y());
            EXPECT_GT(qRed(cover.pixel(edge)), 0);
            EXPECT_EQ(qAlpha(cover.pixel(edge)), 255);
        }
    }
}
