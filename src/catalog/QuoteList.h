#pragma once

#include "components/PaintedItems.h"

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QWidget>
#include <functional>

namespace ludora {

class CoverLoader;
class ImageCache;

// One found line as the service sent it, read with defaults.
struct QuoteLine {
    QString line;
    QString title;
    QString issue;
    qint64 pageNo = 0; // 0 when missing; the reader opens page 1 then
    qint64 chapterId = 0;
    qint64 bubble = -1;
    QString cover;

    static QuoteLine from(const QJsonObject& item);
    // "<title> · Issue <issue> · Page <page>".
    QString source() const;
};

// The found lines in columns of at least 440, painted: the cover, the line
// in quotation marks and where it is. Only rows on screen are drawn, so
// hundreds of lines cost what a screenful does. A click opens the reader
// at the line's page with its bubble; the menu also copies the line.
class QuoteList final : public QWidget, public OpenableItems {
    Q_OBJECT
public:
    static constexpr int kMinColumn = 440;
    static constexpr int kColumnGap = 12;
    static constexpr int kRowGap = 4;

    explicit QuoteList(QWidget* parent = nullptr, ImageCache* cache = nullptr);
    ~QuoteList() override;

    void setItems(const QList<QJsonObject>& items);
    qsizetype count() const { return m_lines.size(); }
    const QuoteLine& line(int index) const { return m_lines[index]; }
    void setOpen(std::function<void(const QuoteLine&)> open) { m_open = std::move(open); }
    void setCopy(std::function<void(const QuoteLine&)> copy) { m_copy = std::move(copy); }

    static int columns(int width);
    QRect itemRect(int index) const;
    int indexAt(const QPoint& pos) const;
    // The items inside `area` (widget coordinates); first > last when none.
    std::pair<int, int> rangeIn(const QRect& area) const;
    // The part of the list its scroll area shows now.
    QRect shownRect() const;
    int current() const { return m_current; }
    void setCurrent(int index);
    void showItemMenu(int index, const QPoint& globalPos);

    // OpenableItems.
    int itemCount() const override { return int(count()); }
    QString itemName(int index) const override;
    QString itemDescription(int index) const override;
    bool itemShown(int index) const override;
    QRect itemArea(int index) const override { return itemRect(index); }
    int itemAtPoint(const QPoint& pos) const override { return indexAt(pos); }
    int focusedItem() const override { return hasFocus() ? m_current : -1; }
    void openItem(int index) override;
    void focusItem(int index) override;
    void showItemMenu(int index) override { showItemMenu(index, mapToGlobal(itemRect(index).center())); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Keeps the focused item in view of the page when the list takes the focus.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    // One of the last four lines came into view.
    void reachedEnd();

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
    struct Layout {
        int width = -1;
        int columns = 1;
        QList<QRect> cells;
        QList<int> rowTops;
        QList<int> rowHeights;
        int height = 0;
    };
    Layout layoutFor(int width) const;
    void relayout();
    int lineHeightAt(int index, int columnWidth) const;
    void setHover(int index);
    void checkEnd(int lastShown);

    QList<QuoteLine> m_lines;
    QList<QString> m_shown; // the line as drawn, with its quotation marks
    Layout m_layout;
    CoverLoader* m_covers;
    std::function<void(const QuoteLine&)> m_open;
    std::function<void(const QuoteLine&)> m_copy;
    int m_hover = -1;
    int m_pressed = -1;
    int m_current = -1;
    qsizetype m_endAskedAt = -1; // the count when the end was last reported
    bool m_endShown = false;     // one of the last rows was in view at the last paint
};

} // namespace ludora
