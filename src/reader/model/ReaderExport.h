#pragma once

#include "service/Box.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// Taking a page out of the program: the captioned picture that is shared,
// copied or saved, its PNG form, the suggested file names and writing the
// files. No state; the drawing runs on any thread.
namespace ludora::ReaderExport {

// The caption band's colours and the accent strip over it.
inline constexpr QRgb kBandColour = 0xff111628;    // (17, 22, 40)
inline constexpr QRgb kAccentColour = 0xffff7059;  // (255, 112, 89)
inline constexpr QRgb kTitleColour = 0xfff3f5fb;   // (243, 245, 251)
inline constexpr QRgb kCaptionColour = 0xffa9b3ce; // (169, 179, 206)
inline constexpr int kMinBand = 90;
inline constexpr int kStrip = 5;
// The width pages are cut at for a picture.
inline constexpr int kPictureWidth = 1080;
// A region taller than this many times its width is cut down to that, so
// a strip page stays legible instead of a sliver.
inline constexpr double kMaxTallness = 2.0;

// Where everything of a captioned picture goes, in pixels from its top left.
struct ShareLayout {
    int band = 0;  // height of the caption band under the picture
    QSize canvas;  // W x (H + band)
    QRect picture; // the region, unscaled, at the top
    QRect strip;   // the accent strip: the band's top 5 pixels
    double textLeft = 0;
    double textWidth = 0;
    double titlePixels = 0; // font sizes, one point a pixel
    double captionPixels = 0;
    double titleBaseline = 0; // from the top
    double captionBaseline = 0;
};
ShareLayout shareLayout(QSize region);

// "Ludora · " and the link without its scheme.
QString captionText(const QString& link);
// A text as it fits one line of the band (ending in an ellipsis when cut).
QString titleLine(const QString& title, const ShareLayout& layout);
QString captionLine(const QString& caption, const ShareLayout& layout);

// The region with its title line and link in a band below; null for a null region.
QImage makeSharePicture(const QImage& region, const QString& title, const QString& link);
// Empty when the picture cannot be encoded.
QByteArray pngData(const QImage& picture);

// A region of a page whose pixels are `page` in size, cut down to at most
// kMaxTallness times as tall as wide around `centreY` (a fraction of the
// page; none: from the region's top).
Box limitTallRegion(Box region, QSize page, std::optional<double> centreY = std::nullopt);

// Suggested file names: a name only, never a folder, without the extension.
QString pictureFileName(const QString& comicTitle, const QString& label, int page);
// Letters, digits and marks of any script, spaces, "-" and "_"; the rest dropped.
QString fileNameSafeCharacters(const QString& text);
// A label as it may stand in a file name: no "/", no control characters and
// no direction marks.
QString fileNameLabel(const QString& label);
// "jpg", "png", ... from the file's content, else its own extension.
QString imageFileExtension(const QString& file);

// What a save said: the message for a toast, and whether it worked.
struct Saved {
    QString message;
    bool ok = false;
};
// Writes through a temporary file moved into place: whatever fails, a file
// already at `path` is left as it was.
Saved writePicture(const QString& path, const QImage& picture);
Saved copyImageFile(const QString& source, const QString& path);

} // namespace ludora::ReaderExport
