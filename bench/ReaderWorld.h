// What a reader bench sets up around the reader: the service client, the
// picture cache and the downloads in a folder of their own, made the shared
// instances, and a single-picture widget to time against.
#pragma once

#include "BenchFakes.h"
#include "reader/model/ReaderModel.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/SharedInstances.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <cmath>
#include <memory>

namespace ludora::bench {

class ReaderWorld {
public:
    explicit ReaderWorld(const QUrl& endpoint, const QString& folder)
        : api(Api::Options{endpoint, std::make_shared<NoSecrets>(), folder + QStringLiteral("/api")}),
          images(ImageCache::Options{.directory = folder + QStringLiteral("/images")}),
          downloads(Downloads::Options{&api, &images, folder + QStringLiteral("/downloads")}),
          m_apiScope(api), m_imageScope(images), m_downloadScope(downloads) {
        services.api = &api;
        services.downloads = &downloads;
        services.images = &images;
        services.awake = &awake;
        services.applicationActive = [] { return true; };
    }

    Api api;
    ImageCache images;
    Downloads downloads;
    NoAwake awake;
    ReaderServices services;

private:
    SharedInstanceScope<Api> m_apiScope;
    SharedInstanceScope<ImageCache> m_imageScope;
    SharedInstanceScope<Downloads> m_downloadScope;
};

// One picture at its place, as the reader would draw it.
class OnePicture final : public QWidget {
public:
    QImage image;
    QPointF at;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double dpr = devicePixelRatioF();
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        p.drawImage(QPointF(std::round(at.x() * dpr), std::round(at.y() * dpr)), image);
        ++paints;
    }
};

} // namespace ludora::bench
