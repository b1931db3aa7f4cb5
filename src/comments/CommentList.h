#pragma once

#include "components/PaintedItems.h"
#include "service/CommentItem.h"

#include <QList>
#include <QSet>
#include <QWidget>
#include <memory>
#include <unordered_map>

class QTextLayout;

namespace ludora {

// How a list of comments looks where it is placed.
struct CommentListStyle {
    bool dark = false;      // the reader pane's colours, dark in both appearances
    int insetX = 0;         // space left and right of the rows
    int padX = 0;           // space left and right inside each row
    int padY = 0;           // space above and below inside each row
    int spacing = 0;        // between rows
    bool card = false;      // on a card, 6 above and below the rows
    bool dividers = false;  // a hairline between rows, inset 16
    bool underline = false; // a hairline at 60 % under each row
    bool hover = false;     // the row under the pointer lies on the raised fill

    // The reader's comments pane and the series discussion.
    static CommentListStyle pane();
    static CommentListStyle discussion();
};

// Comments as one painted widget: the author's initial in a round badge, the
// name, when and about which issue, a report button while reporting is
// offered, and the text. Spoilers and comments about issues ahead of the
// reader are covered until clicked. Only the rows in the exposed part are
// drawn, and heights are kept per width, so a long discussion scrolls as
// fast as a short one. Texts are drawn as they are, never as markup.
class CommentList final : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit CommentList(CommentListStyle style, QWidget* parent = nullptr);
    ~CommentList() override;

    // Comments uncovered by a click stay so while their id is listed.
    void setItems(const QList<CommentItem>& items);
    const QList<CommentItem>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    // The report button and menu item are offered (somebody is signed in).
    void setCanReport(bool canReport);
    bool canReport() const { return m_canReport; }
    void setReported(const QSet<qint64>& ids);
    bool isReported(int row) const;

    bool isCovered(int row) const;
    void uncover(int row);

    // Geometry in this widget's coordinates, for the current width.
    int rowAt(const QPoint& pos) const;
    QRect rowRect(int row) const;
    QRect coverRect(int row) const;  // empty when the row is not covered
    QRect reportRect(int row) const; // empty when no report button is shown
    QRect bodyRect(int row) const;

    // The row the keyboard acts on; -1 for none.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Rows drawn by the last paint.
    int lastPaintedRows() const { return m_lastPainted; }

    // Accessible texts of a row.
    QString rowName(int row) const;
    QString rowDescription(int row) const;
    // The actions a row's menu offers.
    void copyRow(int row);
    void reportRow(int row);
    void showMenu(int row, const QPoint& globalPos);

    // PaintedItems: each comment a list item, its report flag a part of it.
    int itemCount() const override { return count(); }
    QString itemName(int row) const override { return rowName(row); }
    QString itemDescription(int row) const override { return rowDescription(row); }
    QAccessible::Role itemRole(int) const override { return QAccessible::ListItem; }
    bool itemShown(int row) const override { return visibleRegion().intersects(rowRect(row)); }
    QRect itemArea(int row) const override { return rowRect(row); }
    int itemAtPoint(const QPoint& pos) const override { return rowAt(pos); }
    int focusedItem() const override { return hasFocus() ? m_current : -1; }
    QStringList itemActions(int row) const override;
    void doItemAction(int row, const QString& action) override;
    int partCount(int row) const override;
    QString partName(int row, int part) const override;
    QAccessible::State partState(int row, int part) const override;
    QRect partArea(int row, int) const override { return reportRect(row); }
    QStringList partActions(int row, int part) const override;
    void doPartAction(int row, int part, const QString& action) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Keeps the focused item in view of the page when the list takes the focus.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void reportRequested(const CommentItem& item);
    // The body went to the clipboard.
    void copied(const CommentItem& item);

protected:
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
    struct Geometry {
        QList<int> tops;    // one per row
        QList<int> heights; // one per row
        int height = 0;
    };

    QColor color(int role) const;
    int contentLeft() const;
    int contentWidth(int width) const;
    int textWidth(int width) const;
    int metaHeight() const;
    int measureRow(int row, int width) const;
    int bodyHeight(const CommentItem& item, int width) const;
    int coverHeight(const CommentItem& item, int width) const;
    const Geometry& geometryFor(int width) const;
    void relayout();
    QTextLayout* bodyLayout(int row) const;
    void paintRow(QPainter& p, int row, const QRect& rect);
    void setHover(int row, bool overReport, bool overCover);
    void ensureRowVisible(int row);

    CommentListStyle m_style;
    QList<CommentItem> m_items;
    QSet<qint64> m_shown;
    QSet<qint64> m_reported;
    bool m_canReport = false;
    int m_current = -1;
    int m_hover = -1;
    bool m_hoverReport = false;
    int m_pressed = -1;
    int m_lastPainted = 0;
    // By width: layouts ask for a few widths before they settle.
    mutable QHash<int, Geometry> m_geometries;
    static constexpr size_t kKeptLayouts = 96;
    mutable std::unordered_map<int, std::unique_ptr<QTextLayout>> m_layouts;
};

} // namespace ludora
