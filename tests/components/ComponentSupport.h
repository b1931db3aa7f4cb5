/*
 * Every value here is derived from one index, so tests get the same comics on each run and can
 * tell them apart. The address sampleComic stores as a comic's cover is the one primeCover uses to
 * build its cache key, so equal indexes meet in the cache. A test that wants a picture at once
 * primes that index, with the width and pixel ratio the view will draw at, before the view paints.
 */
#pragma once

// Comics and covers for component tests: covers are put straight into the
// memory cache of decoded pictures, so views draw them without a network.

#include "components/CoverLoader.h"
#include "service/Comic.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"

#include <QLinearGradient>
#include <QPainter>

namespace ludora::test {

// Paints a 2:3 portrait with its index in the corner. Hues step by 47 degrees and wrap at 360:
// index 8 runs from 376 % 360 = 16 to 436 % 360 = 76.
inline QImage drawnCover(int index, int width) {
    const int height = width * 3 / 2;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor::fromHsv((index * 47) % 360, 150, 200));
    g.setColorAt(1, QColor::fromHsv((index * 47 + 60) % 360, 200, 90));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(QFont(QStringLiteral("Inter"), width / 6, QFont::Bold));
    p.drawText(image.rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
               QString::number(index));
    return image;
}

inline QString coverAddress(int index) {
    return QStringLiteral("https://covers.example/cover/%1.jpg").arg(index);
}

// Makes the cover of `index` a memory-cache hit at a draw width.
inline void primeCover(int index, int drawWidth, qreal dpr = 1.0) {
    // The key holds the decode width, not the draw width, so it must come from the loader's own
    // calculation; another width would make another key.
    const int width = CoverLoader::decodeWidth(drawWidth, dpr);
    const QString file = ImageCache::shared().cacheFile(coverAddress(index));
    const QImage image = drawnCover(index, width);
    PageImages::cache().insert(PageImages::cacheKey(file, width, 0, false),
                               new PageImages::Entry{image, Box::wholePage()}, width * image.height() * 4);
}

inline Comic sampleComic(int index) {
    static const QStringList titles = {
        QStringLiteral("The Lighthouse Keepers"),
        QStringLiteral("Ashes of the Ninth Moon"),
        QStringLiteral("Paper Tigers & Iron Kites"),
        QStringLiteral("Night Market"),
        QStringLiteral("A Very Long Title That Certainly Needs More Than Two Lines To Be Shown Whole"),
        QStringLiteral("Salt"),
        QStringLiteral("Glasswing"),
        QStringLiteral("Under the Quiet Hill")};
    static const QStringList genres = {QStringLiteral("Fantasy"), QStringLiteral("Drama"),
                                       QStringLiteral("Adventure"), QStringLiteral("Mystery")};
    // Ids start at 1 while indexes start at 0. Titles repeat after eight comics and genres after
    // four; a negative index would be out of range for at().
    Comic c(index + 1, titles.at(index % titles.size()), coverAddress(index));
    c.genres = QStringList{genres.at(index % genres.size())};
    c.status = index % 3 == 0 ? QStringLiteral("Ongoing") : QStringLiteral("Completed");
    // The two conditions overlap on purpose of coverage: index 4 gets rating 4.4, 148 votes and
    // page 8 of 20 in issue 5, index 2 only the rating, index 3 neither.
    if (index % 2 == 0) {
        c.rating = 3.6 + (index % 7) * 0.2;
        c.votes = 120 + index * 7;
    }
    if (index % 3 == 1) {
        c.chapterId = 100 + index;
        c.issueLabel = QString::number(index % 9 + 1);
        c.pageNo = 4 + index % 10;
        c.pageCount = 20;
    }
    return c;
}

// Indexes run from 0 to count - 1; a count of zero or less gives an empty list.
inline QList<Comic> sampleComics(int count) {
    QList<Comic> list;
    for (int i = 0; i < count; ++i)
        list << sampleComic(i);
    return list;
}

} // namespace ludora::test
