#pragma once

#include "components/PaintedItems.h"

#include <QPointer>
#include <QWidget>
#include <utility>

namespace ludora {

// Rows in as many columns of at least 440 as fit, painted rather than one
// widget each, with a remove button at each row's end that shows while the
// pointer is over the row. Sits in a page's one scroll: it is as tall as
// its rows and paints only those in the exposed area. A click opens a row,
// its button removes it; the arrow keys move a focus ring, Enter opens,
// Delete removes and the menu key offers the row's menu. Screen readers see
// each row as a button with the actions open, remove and menu.
class LibraryRowGrid : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    static constexpr int kMinColumnWidth = 440;
    static constexpr int kColumnGap = 12;
    static constexpr int kButtonSize = 30;

    explicit LibraryRowGrid(int rowHeight, int rowGap, QWidget* parent = nullptr);

    virtual int count() const = 0;
    // What a screen reader and the tool tip read of a row.
    virtual QString rowName(int index) const = 0;
    virtual QString rowDescription(int index) const { return rowName(index); }
    virtual QString removeName() const = 0;    // "Remove download"
    virtual QString removeToolTip() const = 0; // "Remove this download"
    virtual void openRow(int index) = 0;
    virtual void removeRow(int index) = 0;
    virtual void showRowMenu(int index, const QPoint& globalPos) = 0;

    int columns() const { return m_columns; }
    static int columnsFor(int width);
    QRect rowRect(int index) const;
    // The remove button inside a row's rectangle.
    virtual QRect removeRect(const QRect& row) const;
    int rowAt(const QPoint& pos) const;
    // The rows inside the part of the widget its scroll shows; first > last: none.
    std::pair<int, int> shownRows() const;
    int currentRow() const { return m_current; }
    void setCurrentRow(int index);
    void showMenuOf(int index);

    // PaintedItems.
    int itemCount() const final { return count(); }
    QString itemName(int index) const final;
    QString itemDescription(int index) const final;
    bool itemShown(int index) const final;
    QRect itemArea(int index) const final { return rowRect(index); }
    int itemAtPoint(const QPoint& pos) const final { return rowAt(pos); }
    int focusedItem() const final { return hasFocus() ? m_current : -1; }
    QStringList itemActions(int index) const final;
    void doItemAction(int index, const QString& action) final;
    QString itemActionDescription(int index, const QString& action) const final;
    QStringList itemKeyBindings(int index, const QString& action) const final;

    QSize sizeHint() const override;
    // Keeps the focused item in view of the page when the list takes the focus.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // Rows came into view, the last of them `last`.
    void rowsShown(int last);

protected:
    struct RowState {
        bool hover = false;
        bool pressed = false;
        bool focused = false;
        bool removeHover = false;
        bool removePressed = false;
    };
    virtual void paintRow(QPainter& painter, const QRect& rect, int index, const RowState& state) = 0;
    // Rows were added or replaced: relayout and repaint.
    void rowsChanged();
    void paintRemoveButton(QPainter& painter, const QRect& button, const QString& symbol, bool shown,
                           const RowState& state) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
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
    void setHover(int row, bool onButton);
    void ensureShown(int index);
    void checkShown();
    void queueCheck();

    int m_rowHeight;
    int m_rowGap;
    int m_columns = 1;
    int m_hover = -1;
    bool m_hoverButton = false;
    int m_pressed = -1;
    bool m_pressedButton = false;
    int m_current = -1;
    bool m_keyboardFocus = false;
    int m_lastShown = -1;
    bool m_checkQueued = false;
};

} // namespace ludora
