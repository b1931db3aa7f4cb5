#pragma once

#include "detail/DetailModel.h"
#include "detail/DetailPaintedRows.h"

namespace ludora {

class DetailPage;

// The squares of the reading map, one per issue, painted: read issues in
// coral, the current one outlined, yellow dots for saved pages and a blue
// badge for a friend there. A click opens the issue, a right-click its menu;
// each square's tool tip tells its state.
class DetailReadingMap final : public DetailPaintedRows {
    Q_OBJECT
public:
    static constexpr int kSquare = 36;
    static constexpr int kSpacing = 6;

    explicit DetailReadingMap(DetailPage& view, QWidget* parent = nullptr);

    void setCells(const QList<DetailModel::MapCell>& cells);
    const QList<DetailModel::MapCell>& cells() const { return m_cells; }
    int columns(int width) const;
    int cellAt(const QPoint& pos) const;
    QRect cellRect(int index) const;

    // Draws one square at `rect` (whole pixels: its face is a cached picture).
    static void paintSquare(QPainter& painter, const QRect& rect, const DetailModel::MapCell& cell,
                            qreal devicePixelRatio);

    int itemCount() const override { return int(m_cells.size()); }
    QString itemName(int index) const override;
    QString itemDescription(int index) const override;
    QRect itemArea(int index) const override { return cellRect(index); }
    int focusedItem() const override { return hasFocus() ? m_current : -1; }
    void openItem(int index) override;
    void focusItem(int index) override;
    void showItemMenu(int index) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setCurrent(int index);

    DetailPage& m_view;
    QList<DetailModel::MapCell> m_cells;
    int m_hover = -1;
    int m_pressed = -1;
    int m_current = -1;
};

} // namespace ludora
