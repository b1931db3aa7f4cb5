#pragma once

#include "demo/DemoCatalog.h"
#include "demo/DemoService.h"

#include <QImage>

namespace ludora::demo {

// The demo catalog's pictures, drawn with QPainter from the same page
// layouts that the page_text and reader_extras replies describe. Safe to
// call from worker threads (the catalog is immutable).
namespace pictures {

// The answer to a GET of one picture path ("/media/cover/3.jpg",
// "/media/page/5012/4.webp", ...): the encoded picture, or 404.
HttpReply render(const DemoCatalog& catalog, const QString& path);

// A page drawn at its own size, or scaled to `size` (thumbnails).
QImage drawPage(const DemoCatalog& catalog, const DemoIssue& issue, int page, QSize size = {});
QImage drawCover(const DemoComic& comic, QSize size);

QByteArray encode(const QImage& image, PictureFormat format);

} // namespace pictures
} // namespace ludora::demo
