#pragma once

#include "components/ComicGridModel.h"
#include "components/ComicViewAccessible.h"
#include "components/ComicViewFocus.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QPropertyAnimation;

namespace ludora {

class ComicGridDelegate;
class HoverLiftSet;
class ImageCache;
class TextLabel;

// A shelf's title line with an optional note and an optional "See all" link.
class ShelfHeading final : public QWidget {
    Q_OBJECT
public:
    ShelfHeading(const QString& title, const QString& note = {}, std::function<void()> seeAll = {},
                 QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setNote(const QString& note);
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* noteLabel() const { return m_note; }
    QAbstractButton* seeAllButton() const { return m_seeAll; }

private:
    TextLabel* m_title;
    TextLabel* m_note;
    QAbstractButton* m_seeAll;
    std::function<void()> m_action;
};

// The round arrow that pages a shelf: a dark glass circle with a chevron.
class ShelfArrow final : public QAbstractButton {
    Q_OBJECT
public:
    ShelfArrow(bool right, QWidget* parent);
    QSize sizeHint() const override { return {56, 56}; } // the 40 circle and its shadow
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_right;
    qreal m_opacity = 1;
};

// The horizontally scrolling strip of cards inside a shelf. Left and Right
// move a focus ring from card to card, Enter and Space open the focused one,
// and screen readers see each card on screen as a button.
class ShelfStrip final : public QAbstractScrollArea, public PaintedComicView {
    Q_OBJECT
public:
    static constexpr int kGap = 14;
    static constexpr int kPadY = 6;

    ShelfStrip(ComicGridModel* model, QWidget* parent);

    void setCardWidth(qreal width);
    qreal cardWidth() const { return m_cardWidth; }
    void setTap(std::function<void(const Comic&)> tap) { m_tap = std::move(tap); }

    // The number of whole cards in view less one, at least 1.
    static int pageStep(qreal stripWidth, qreal cardWidth);
    int step() const { return pageStep(viewport()->width(), m_cardWidth); }
    int first() const { return m_first; }
    bool showsLeftArrow() const;
    bool showsRightArrow() const;
    ShelfArrow* leftArrow() const { return m_left; }
    ShelfArrow* rightArrow() const { return m_right; }

    void pageLeft();
    void pageRight();
    // The offset that puts card `index` at the leading edge (clamped).
    int offsetFor(int index) const;
    int indexAt(const QPoint& viewportPos) const override;
    std::pair<int, int> visibleRange() const override;
    int stripHeight() const;

    const ComicGridModel& comicModel() const override { return *m_model; }
    QRect itemViewportRect(int index) const override;
    int focusedItem() const override { return m_focus.focused(); }
    void openItem(int index) override;
    void focusItem(int index) override { m_focus.focusItem(index); }
    void showItemMenu(int index) override;
    QList<QWidget*> widgetsBefore() const override { return {m_left}; }
    QList<QWidget*> widgetsAfter() const override { return {m_right}; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void reveal(int index);
    void relayout();
    void noteAppeared();
    void updateArrows();
    void setHover(bool hover);
    void scrollToFirst();
    QRect cardRect(int index) const; // content coordinates

    ComicGridModel* m_model;
    ComicGridDelegate* m_delegate;
    HoverLiftSet* m_lifts;
    std::function<void(const Comic&)> m_tap;
    qreal m_cardWidth = 160;
    int m_first = 0;
    bool m_hover = false;
    int m_hoverIndex = -1;
    int m_pressed = -1;
    std::pair<int, int> m_seen{0, -1};
    ShelfArrow* m_left;
    ShelfArrow* m_right;
    QVariantAnimation m_arrowFade;
    qreal m_arrowOpacity = 0;
    QPropertyAnimation* m_scroll;
    ComicViewFocus m_focus; // the card the keyboard acts on
};

// A titled, horizontally scrolling row of comic cards with a pair of arrows
// that page it by whole cards while the pointer is over it. A shelf without
// items shows nothing, not even its heading.
class Shelf final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString note;
        std::function<void()> seeAll;
        ComicGridModel::LineFunction line;
        std::function<void(const Comic&)> tap;
        qreal cardWidth = 160;
    };

    explicit Shelf(Options options, QWidget* parent = nullptr, ImageCache* cache = nullptr);

    void setItems(QList<Comic> items);
    // The heading's title, which also names the list of cards.
    void setTitle(const QString& title);
    const QList<Comic>& items() const { return m_model->items(); }
    ShelfHeading* heading() const { return m_heading; }
    ShelfStrip* strip() const { return m_strip; }
    ComicGridModel* model() const { return m_model; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    ComicGridModel* m_model;
    QWidget* m_body;
    ShelfHeading* m_heading;
    ShelfStrip* m_strip;
};

} // namespace ludora
