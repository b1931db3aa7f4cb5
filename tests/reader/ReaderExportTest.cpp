// Taking a page out of the program: the captioned picture's geometry and
// pixels, the suggested file names against hostile labels, and saving over
// a file the user already has.
#include "reader/model/ReaderExport.h"
#include "../support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ludora;
using namespace Qt::StringLiterals;
namespace E = ReaderExport;

namespace {

// Gives empty bytes when the file cannot be opened, so a missing file fails the comparisons with
// expected contents below.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void, and it leaves only this function: the calling
// test goes on after a failure here. An existing file is emptied first, and the bytes are flushed
// when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// RGB32 has no transparency, so pixels read back compare equal to plain qRgb values.
QImage solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ReaderExport, BandAndTextGeometry) {
    // The sizes depend on the width alone: 2000 x 100 still gets a band of 240. The title is 0.3
    // and the caption 0.21 of the band, so 130 gives 39 and 27.3.
    struct Case {
        int width, height, band;
        double title, caption;
    };
    // 0.12 x 500 = 60 is under the minimum; 1080 gives 129.6, rounded.
    for (const Case c : {Case{500, 700, 90, 27, 18.9}, Case{1080, 1500, 130, 39, 27.3},
                         Case{2000, 100, 240, 72, 50.4}, Case{1, 1, 90, 27, 18.9}}) {
        const E::ShareLayout l = E::shareLayout(QSize(c.width, c.height));
        SCOPED_TRACE(c.width);
        EXPECT_EQ(l.band, c.band);
        EXPECT_EQ(l.canvas, QSize(c.width, c.height + c.band));
        EXPECT_EQ(l.picture, QRect(0, 0, c.width, c.height));
        EXPECT_EQ(l.strip, QRect(0, c.height, c.width, 5));
        EXPECT_DOUBLE_EQ(l.textLeft, 0.25 * c.band);
        // A quarter of the band is left free on either side. At a width of 1 this gives 1 - 45 =
        // -44, so the text width can be negative.
        EXPECT_DOUBLE_EQ(l.textWidth, c.width - 0.5 * c.band);
        EXPECT_NEAR(l.titlePixels, c.title, 1e-9);
        EXPECT_NEAR(l.captionPixels, c.caption, 1e-9);
        EXPECT_DOUBLE_EQ(l.titleBaseline, c.height + 0.45 * c.band);
        EXPECT_DOUBLE_EQ(l.captionBaseline, c.height + 0.8 * c.band);
    }
}

TEST(ReaderExport, CaptionDropsTheSchemes) {
    // Both schemes go, together with their slashes, while port, path and query stay.
    EXPECT_EQ(E::captionText(u"https://example.org/vantrel/reader.php?id=3&page=2"_s),
              u"Ludora \u00b7 example.org/vantrel/reader.php?id=3&page=2"_s);
    EXPECT_EQ(E::captionText(u"http://127.0.0.1:8080/reader.php?id=1&page=1"_s),
              u"Ludora \u00b7 127.0.0.1:8080/reader.php?id=1&page=1"_s);
}

TEST(ReaderExport, LongTitlesEndInAnEllipsisOnOneLine) {
    const E::ShareLayout l = E::shareLayout(QSize(500, 500));
    const QString shortTitle = u"Tide \u00b7 Issue 2 \u00b7 Page 4"_s;
    EXPECT_EQ(E::titleLine(shortTitle, l), shortTitle);
    const QString longTitle =
        u"The Extraordinarily Long Chronicles of a Lighthouse Keeper \u00b7 Issue 12 \u00b7 Page 4"_s;
    const QString cut = E::titleLine(longTitle + u"\nsecond line"_s, l);
    EXPECT_TRUE(cut.endsWith(u'\u2026')) << cut.toStdString();
    EXPECT_FALSE(cut.contains(u'\n'));
    QFont bold;
    // The title size for a picture 500 wide is 0.3 x 90 = 27. Measured in another size or weight,
    // the width would say nothing about the drawn line.
    bold.setPixelSize(27);
    bold.setBold(true);
    EXPECT_LE(QFontMetricsF(bold).horizontalAdvance(cut), l.textWidth);
    EXPECT_TRUE(E::captionLine(E::captionText(u"https://"_s + QString(400, u'a')), l).endsWith(u'\u2026'));
}

TEST(ReaderExport, PictureHasTheRegionOnTopAndTheBandBelow) {
    const QImage region = solid(500, 300, QColor(0, 200, 0));
    const QImage picture = E::makeSharePicture(region, u"A title"_s, u"https://x.org/r?id=1&page=1"_s);
    // A width of 500 gets the smallest band, 90. Rows 0 to 299 are the region, 300 to 304 the
    // accent strip and 305 to 389 the band, and the pixels below are probed near those edges.
    ASSERT_EQ(picture.size(), QSize(500, 390));
    EXPECT_EQ(picture.pixel(10, 10), qRgb(0, 200, 0));
    EXPECT_EQ(picture.pixel(499, 299), qRgb(0, 200, 0));
    EXPECT_EQ(picture.pixel(3, 300), E::kAccentColour);
    EXPECT_EQ(picture.pixel(496, 304), E::kAccentColour);
    EXPECT_EQ(picture.pixel(3, 305), E::kBandColour);
    EXPECT_EQ(picture.pixel(3, 389), E::kBandColour);
    // Some title pixels are lit in the band, left of its middle.
    bool lit = false;
    // The text starts at 0.25 x 90 = 22.5. Letter shapes depend on the installed fonts, so a
    // single bright pixel is enough.
    for (int y = 305; y < 390 && !lit; ++y)
        for (int x = 22; x < 250 && !lit; ++x)
            lit = qRed(picture.pixel(x, y)) > 150;
    EXPECT_TRUE(lit);
    EXPECT_TRUE(E::makeSharePicture(QImage(), u"t"_s, u"l"_s).isNull());

    const QByteArray png = E::pngData(picture);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(png).size(), picture.size());
    EXPECT_TRUE(E::pngData(QImage()).isEmpty());
}

TEST(ReaderExport, TallStripsKeepALegibleCrop) {
    const QSize strip(800, 24000);
    // The whole strip: its top, twice as tall as wide.
    const Box top = E::limitTallRegion(Box::wholePage(), strip);
    EXPECT_DOUBLE_EQ(top.t, 0);
    EXPECT_NEAR((top.b - top.t) * strip.height(), 1600, 1e-6);
    EXPECT_DOUBLE_EQ(top.l, 0);
    EXPECT_DOUBLE_EQ(top.r, 1);
    // Around a point, kept inside the page at its ends.
    const Box middle = E::limitTallRegion(Box::wholePage(), strip, 0.5);
    EXPECT_NEAR((middle.t + middle.b) / 2, 0.5, 1e-9);
    // Half the crop is 800 of 24000 rows, about 0.033, so around 0.999 it would reach past the
    // page. It is moved up to end at 1, and moved down in the same way at the top.
    EXPECT_NEAR(E::limitTallRegion(Box::wholePage(), strip, 0.999).b, 1, 1e-9);
    EXPECT_NEAR(E::limitTallRegion(Box::wholePage(), strip, 0.0).t, 0, 1e-9);
    // A narrow panel of the strip, inside its own bounds.
    const Box panel = E::limitTallRegion(Box{0.1, 0.2, 0.3, 0.9}, strip, 0.899);
    // The limit follows the width of the region, not of the page: 0.2 x 800 = 160 across allows
    // 320 rows. Centred on 0.899 these would end near 0.906, so the crop is moved back to the
    // panel's edge at 0.9.
    EXPECT_NEAR((panel.b - panel.t) * strip.height(), 2 * 0.2 * 800, 1e-6);
    EXPECT_NEAR(panel.b, 0.9, 1e-9);
    // Ordinary pages and wide regions stay as they are.
    EXPECT_EQ(E::limitTallRegion(Box::wholePage(), QSize(1000, 1500)), Box::wholePage());
    // 0.05 of 24000 is 1200 rows against a width of 800, below the limit of 1600, so the box comes
    // back exactly as it was.
    EXPECT_EQ(E::limitTallRegion(Box{0, 0, 1, 0.05}, strip), (Box{0, 0, 1, 0.05}));
}

TEST(ReaderExport, SuggestedNamesNeverChooseAFolder) {
    struct Case {
        QString title, label;
        int page;
        QString want;
    };
    // The title loses dots and slashes and becomes "Comic" when nothing is left. The label keeps
    // its dots, which "12.5" needs, but loses slashes, control characters and direction marks. An
    // empty label leaves two spaces before the page.
    const QList<Case> cases = {
        {u"Tide"_s, u"12"_s, 3, u"Tide 12 p3"_s},
        {u"Tom & Jerry's"_s, u"1"_s, 2, u"Tom  Jerrys 1 p2"_s},
        {u"?!..."_s, u"4"_s, 1, u"Comic 4 p1"_s},
        {u"Tide"_s, u""_s, 5, u"Tide  p5"_s},
        {u"Tide"_s, u"12.5"_s, 1, u"Tide 12.5 p1"_s},
        {u"Tide"_s, u"../../x"_s, 1, u"Tide ....x p1"_s},
        {u"Tide"_s, u"a/b"_s, 1, u"Tide ab p1"_s},
        {u"Tide"_s, u"/etc/passwd"_s, 1, u"Tide etcpasswd p1"_s},
        {u"Tide"_s, u"2\n\r\t\u0001x"_s, 1, u"Tide 2x p1"_s},
        {u"../../etc"_s, u".."_s, 1, u"etc .. p1"_s},
        {u"  \u6f2b\u753b caf\u00e9  "_s, u"\u00b7"_s, 9, u"\u6f2b\u753b caf\u00e9 \u00b7 p9"_s},
        {u"/"_s, u"/"_s, 1, u"Comic  p1"_s},
        // Bidi controls would show "exe.1" as "1.exe" in a file manager.
        {u"Tide"_s, u"\u202e1.exe"_s, 1, u"Tide 1.exe p1"_s},
        {u"Tide"_s, u"\u2067a\u2069\u200f\u200e\u061c\u202a\u202b\u202c\u202d\u2066\u2068b"_s, 1,
         u"Tide ab p1"_s},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString name = E::pictureFileName(c.title, c.label, c.page);
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(name, c.want);
        EXPECT_FALSE(name.contains(u'/'));
        // Resolving the full path shows where a save would land. Dots kept from a label do not
        // lead upwards, since the title stands in front of them: "etc .. p1" is an ordinary name.
        const QFileInfo chosen(QDir(dir.path()).filePath(name + u".png"_s));
        EXPECT_EQ(chosen.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }
    EXPECT_EQ(E::fileNameSafeCharacters(u""_s), u""_s);
    EXPECT_EQ(E::fileNameSafeCharacters(u"a-b_c d.e"_s), u"a-b_c de"_s);
}

TEST(ReaderExport, ExtensionsFromTheContent) {
    QTemporaryDir dir;
    // Named without any extension, so "png" can only come from the content. The JPEG below has a
    // misleading one for the same reason.
    const QString png = dir.filePath(u"0123abcd"_s);
    ASSERT_TRUE(solid(4, 4, Qt::red).save(png, "PNG"));
    EXPECT_EQ(E::imageFileExtension(png), u"png"_s);
    const QString jpeg = dir.filePath(u"page.img"_s);
    ASSERT_TRUE(solid(4, 4, Qt::red).save(jpeg, "JPEG"));
    EXPECT_EQ(E::imageFileExtension(jpeg), u"jpg"_s);
    // When the content is not a picture, the file's own extension is used. The exception is "img",
    // which becomes "jpg" further down.
    const QString unreadable = dir.filePath(u"page.img2"_s);
    writeFile(unreadable, "not a picture");
    EXPECT_EQ(E::imageFileExtension(unreadable), u"img2"_s);
    const QString bare = dir.filePath(u"page-3.img"_s);
    writeFile(bare, "not a picture");
    EXPECT_EQ(E::imageFileExtension(bare), u"jpg"_s);
}

TEST(ReaderExport, SavingReplacesAFileAndReportsItsName) {
    QTemporaryDir dir;
    const QString source = dir.filePath(u"source.jpg"_s);
    writeFile(source, "new picture bytes");
    const QString target = dir.filePath(u"Tide 1 p3.jpg"_s);
    writeFile(target, "old");
    const E::Saved copied = E::copyImageFile(source, target);
    EXPECT_TRUE(copied.ok);
    // The message carries the file name only, without its folder.
    EXPECT_EQ(copied.message, u"Saved Tide 1 p3.jpg"_s);
    EXPECT_EQ(readAll(target), "new picture bytes");

    const QString picture = dir.filePath(u"Tide 1 p3.png"_s);
    writeFile(picture, "old");
    const E::Saved written = E::writePicture(picture, solid(8, 8, Qt::blue));
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.message, u"Saved Tide 1 p3.png"_s);
    EXPECT_EQ(QImage(picture).size(), QSize(8, 8));
    // A null picture is refused with this fixed sentence, with no reason added after it.
    EXPECT_EQ(E::writePicture(picture, QImage()).message, u"The picture couldn\u2019t be saved."_s);
}

TEST(ReaderExport, AFailedSaveKeepsTheFileThatWasThere) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"Tide 1 p3.jpg"_s);
    writeFile(target, "the user's own file");

    // The source cannot be read (gone from the cache meanwhile).
    const E::Saved missing = E::copyImageFile(dir.filePath(u"gone.jpg"_s), target);
    EXPECT_FALSE(missing.ok);
    // Only the beginning is compared, because the reason after the colon varies.
    EXPECT_TRUE(missing.message.startsWith(u"The image couldn\u2019t be saved: "_s))
        << missing.message.toStdString();
    EXPECT_EQ(readAll(target), "the user's own file");

    // The target cannot be replaced: a folder stands there.
    const QString source = dir.filePath(u"source.jpg"_s);
    writeFile(source, "new");
    const QString folder = dir.filePath(u"folder.jpg"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.jpg"_s));
    // The file inside shows afterwards that the folder was neither emptied nor replaced by the
    // failed saves.
    writeFile(folder + u"/inside"_s, "kept");
    EXPECT_FALSE(E::copyImageFile(source, folder).ok);
    EXPECT_EQ(readAll(folder + u"/inside"_s), "kept");
    const E::Saved png = E::writePicture(folder, solid(4, 4, Qt::red));
    EXPECT_FALSE(png.ok);
    EXPECT_TRUE(png.message.startsWith(u"The picture couldn\u2019t be saved: "_s))
        << png.message.toStdString();
    EXPECT_EQ(readAll(folder + u"/inside"_s), "kept");

    // No folder to write into.
    EXPECT_FALSE(E::copyImageFile(source, dir.filePath(u"missing/x.jpg"_s)).ok);
}

TEST(ReaderExport, PngKeepsEveryPixelAcrossItsBands) {
    // Sizes around the encoder's bands of rows, odd widths included.
    for (const QSize size :
         {QSize(1, 1), QSize(37, 127), QSize(37, 128), QSize(301, 129), QSize(1080, 1750)}) {
        QImage image(size, QImage::Format_RGB32);
        // The colour depends on both coordinates, so a row lost, repeated or shifted where two
        // bands meet changes the picture. Since 13 is odd, the green value alone differs between
        // any two of 256 neighbouring rows.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 13) & 255, (x ^ y) & 255));
        const QByteArray png = E::pngData(image);
        // QImage counts images of different formats as unequal, and the decoder may choose another
        // one, so the format is brought back before the comparison.
        const QImage back = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
        SCOPED_TRACE(size.height());
        ASSERT_EQ(back.size(), size);
        EXPECT_EQ(back, image);
    }
}
