#pragma once

#include "service/Comic.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <limits>
#include <optional>

namespace ludora {

class GhostButton;
class HomeShell;
class ImageCache;
class PillButton;
class RemoteImage;

// The hero's blurred backdrops, one per cover address, made once off the
// GUI thread and kept for the process.
class HeroBackdrops final : public QObject {
    Q_OBJECT
public:
    static HeroBackdrops& shared();
    // The backdrop of an address when it is made; else none, and it is made
    // from `cover` in the background (once per address).
    std::optional<QImage> get(const QString& url, const QImage& cover);
    // Blurred at a radius given in pixels of the picture's own size.
    static QImage blur(const QImage& cover, int radius);
    // The backdrop of a cover: scaled down, then blurred (the work done once).
    static QImage make(const QImage& cover);
    int made() const { return m_made; }

Q_SIGNALS:
    void ready(const QString& url);

private:
    QHash<QString, QImage> m_done;
    QSet<QString> m_running;
    int m_made = 0;
};

// The featured carousel: one slide per comic with its cover over a blurred
// copy of it, its texts and two buttons, dots to pick a slide, arrows while
// the pointer is over it, and a turn every 7 s while nothing else holds the
// user's attention and the desktop does not ask for reduced motion.
class HomeHero final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRotationMs = 7000;

    HomeHero(HomeShell* shell, QWidget* parent = nullptr, ImageCache* cache = nullptr);

    void setItems(const QList<Comic>& items);
    // Opens the comic shown now, as Return does.
    void openCurrent();
    const QList<Comic>& items() const { return m_items; }
    void setTall(bool tall);
    // Milliseconds since 1970 the rotation reads; the wall clock by default.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Whether the desktop asks for reduced motion; desktopReducesMotion() by
    // default.
    void setReduceMotion(std::function<bool()> reduce) { m_reduceMotion = std::move(reduce); }

    int current() const;
    void step(int target);
    void advance();
    void setPaused(bool paused);
    // The rotation's tick: a turn when nothing holds it back.
    void rotationTick();
    bool mayRotate() const;
    QString accessibleLabel() const;
    static QString eyebrow(const Comic& comic);
    static QString metaLine(const Comic& comic);
    static QString primaryTitle(const Comic& comic);
    void activatePrimary();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveByHand(int target);
    void relayout();
    void syncControls();
    int cardHeight() const { return m_tall ? 360 : 320; }
    QRect cardRect() const;
    void paintSlide(QPainter& p, const QRect& card, int index, qreal opacity);
    // A slide drawn once at device size (corners included) and kept while
    // what it shows is the same, so turning and fading only blit.
    const QPixmap& slidePixmap(const QRect& card, int index);
    void drawNextSoon();
    RemoteImage* coverLoader(const QString& url);
    qint64 nowMs() const;

    QPointer<HomeShell> m_shell;
    ImageCache* m_cache;
    QList<Comic> m_items;
    bool m_tall = false;
    int m_index = 0;
    int m_previous = -1;
    bool m_paused = false;
    bool m_hover = false;
    qint64 m_touched = std::numeric_limits<qint64>::min();
    std::function<qint64()> m_clock;
    std::function<bool()> m_reduceMotion;
    QTimer m_timer;
    QVariantAnimation m_fade;
    QHash<QString, RemoteImage*> m_covers;
    struct DrawnSlide {
        QString key;
        QPixmap pixmap;
    };
    QHash<int, DrawnSlide> m_drawn;
    bool m_drawNextQueued = false;
    PillButton* m_primary;
    QAbstractButton* m_details;
    QAbstractButton* m_prev;
    QAbstractButton* m_next;
    QWidget* m_dots;
    QList<QAbstractButton*> m_dotButtons;
    GhostButton* m_pause;
};

} // namespace ludora
