#pragma once

#include "components/ComicGridDelegate.h"
#include "components/ComicGridModel.h"
#include "components/ComicViewAccessible.h"
#include "components/ComicViewFocus.h"
#include "components/KeyboardNavigation.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>

class QPropertyAnimation;

namespace ludora {

class HoverLiftSet;
class ImageCache;

// The app's "back to the top": the selected tab chosen again. Components do
// not know the app state, so the app bumps this and every grid on screen
// follows it.
class ScrollTopTick final : public QObject {
    Q_OBJECT
public:
    static ScrollTopTick& shared();
    void bump() { Q_EMIT ticked(); }

Q_SIGNALS:
    void ticked();
};

// The scrolling body of screens that show many comics: a grid of cards whose
// column count follows the width, or a list of rows, with a header above, a
// footer below and a call-back when the user nears the end. Items are
// painted, never one widget each, so thousands scroll smoothly and only
// what is on screen costs anything. The arrow keys move a focus ring over
// the items, Enter and Space open the focused one, and screen readers see
// each item on screen as a button.
class ComicGrid final : public QAbstractScrollArea, public PaintedComicView, public TabChainOwner {
    Q_OBJECT
public:
    static constexpr int kSidePadding = 28;
    static constexpr int kTopPadding = 8;
    static constexpr int kBottomPadding = 28;
    static constexpr int kSpacing = 14;
    static constexpr int kColumnGap = 14;
    static constexpr int kRowGap = 18;
    static constexpr int kListSpacing = 2;

    struct Columns {
        int count = 2;
        int width = 143;
        friend bool operator==(const Columns&, const Columns&) = default;
    };
    // From the view's width: 2 to 10 columns of at least 164.
    static Columns columns(qreal width);

    explicit ComicGrid(QWidget* parent = nullptr, ImageCache* cache = nullptr);
    ~ComicGrid() override;

    void setItems(QList<Comic> items);
    void appendItems(const QList<Comic>& items) { m_model->appendItems(items); }
    const QList<Comic>& items() const { return m_model->items(); }
    void setListMode(bool list);
    bool isListMode() const { return m_list; }
    void setLine(ComicGridModel::LineFunction line);
    void setTap(std::function<void(const Comic&)> tap) { m_tap = std::move(tap); }
    void setReachedEnd(std::function<void()> reachedEnd) { m_reachedEnd = std::move(reachedEnd); }
    // The grid takes ownership; null removes.
    void setHeader(QWidget* header);
    void setFooter(QWidget* footer);
    QWidget* header() const { return m_header; }

    ComicGridModel* model() const { return m_model; }
    Columns currentColumns() const { return m_columns; }

    // Geometry in content coordinates (0 = the top of the scroll content).
    QRect itemRect(int index) const;
    // The item under a point of the viewport, or -1.
    int indexAt(const QPoint& viewportPos) const override;
    // The first and last item on screen; first > last when none is.
    std::pair<int, int> visibleRange() const override;

    const ComicGridModel& comicModel() const override { return *m_model; }
    QRect itemViewportRect(int index) const override;
    int focusedItem() const override { return m_focus.focused(); }
    void openItem(int index) override { activate(index); }
    void focusItem(int index) override { m_focus.focusItem(index); }
    void showItemMenu(int index) override;
    QList<QWidget*> widgetsBefore() const override;
    QList<QWidget*> widgetsAfter() const override;
    // The header's stops, then the grid (a stop while it has items), then
    // the footer's: the grid holds them as children, and chips made later
    // would otherwise come last.
    QList<QWidget*> tabStops() override;
    void orderTabChain() override;

public Q_SLOTS:
    // Back to the header, animated (the app calls it when the selected tab is
    // chosen again).
    void scrollToTop();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts `widget` in the header's or footer's place, dropping the old one.
    void replaceEdge(QPointer<QWidget>& edge, QWidget* widget);
    void relayout();
    void updateFocusPolicy();
    void positionWidgets();
    void schedulePagingCheck();
    void checkPaging();
    void activate(int index);
    void setHoverIndex(int index);
    void ensureVisible(int index);
    int widgetHeight(QWidget* widget, int width) const;
    int itemHeight() const;
    int stride() const;

    ComicGridModel* m_model;
    ComicGridDelegate* m_delegate;
    HoverLiftSet* m_lifts;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_footer;
    std::function<void(const Comic&)> m_tap;
    std::function<void()> m_reachedEnd;
    bool m_list = false;

    Columns m_columns;
    int m_cardHeight = 0;
    int m_headerTop = 0, m_headerHeight = 0;
    int m_itemsTop = 0, m_itemsHeight = 0;
    int m_footerTop = 0, m_footerHeight = 0;
    int m_contentHeight = 0;

    int m_hover = -1;
    int m_pressed = -1;
    ComicViewFocus m_focus;
    bool m_checkQueued = false;
    std::pair<int, int> m_seen{0, -1}; // the range on screen at the last check
    QPropertyAnimation* m_scrollAnimation = nullptr;
};

} // namespace ludora
