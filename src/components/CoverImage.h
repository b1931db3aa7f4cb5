#pragma once

#include <QColor>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace ludora {

class ImageCache;
class RemoteImage;

// A cover or small picture: a placeholder (the closed-book symbol on
// surface3) until the picture is ready, then the picture filling the frame,
// cropped rather than letterboxed, faded in.
class CoverImage final : public QWidget {
    Q_OBJECT
public:
    // `width`: the width the caller draws at, in device-independent pixels.
    CoverImage(QString url, int width, QWidget* parent = nullptr, ImageCache* cache = nullptr);

    void setUrl(const QString& url);
    QString url() const { return m_url; }
    // A new width loads nothing by itself.
    void setDrawWidth(int width) { m_width = width; }
    void setCornerRadius(qreal radius);
    RemoteImage* loader() const { return m_loader; }
    bool showsPlaceholder() const;

    // The picture scaled to fill `size` (cropped to its centre), with rounded
    // corners when `radius` > 0, for a device pixel ratio; with a valid
    // `frame`, the 1-pixel hairline of that colour is drawn into it too.
    static QPixmap fillCropped(const QImage& image, QSize size, qreal radius, qreal devicePixelRatio,
                               const QColor& frame = {});
    // The hairline inside a rounded frame of `size`, at the painter's scale.
    static void paintFrame(QPainter& painter, QSizeF size, qreal radius, const QColor& color);
    // Draws a scaled cover into `rect`: a plain copy of its pixels when it
    // lands on whole device pixels at its own size, else filtered.
    static void drawCover(QPainter& painter, const QRectF& rect, const QPixmap& cover);
    // The placeholder: surface3 with the closed-book symbol in ink3.
    static void paintPlaceholder(QPainter& painter, const QRectF& rect, qreal radius, qreal devicePixelRatio);
    // A scaled cover at `opacity` over the placeholder, which shows while
    // there is no cover or it is still fading in.
    static void paintOverPlaceholder(QPainter& painter, const QRectF& rect, const QPixmap& cover,
                                     qreal opacity, qreal radius, qreal devicePixelRatio);

    // The device pixel ratio covers are drawn for: the widget's own, or
    // the ratio tests set (0: none set).
    static qreal pixelRatio(const QWidget* widget);
    static void setPixelRatioForTests(qreal ratio);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startLoad();
    void pictureChanged();

    RemoteImage* m_loader;
    QString m_url;
    int m_width;
    qreal m_radius = 0;
    bool m_loading = false; // inside load(): an answer now needs no fade
    QPixmap m_scaled;
    qreal m_fade = 1;
    QVariantAnimation m_animation;
};

} // namespace ludora
