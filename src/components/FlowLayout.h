#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <optional>

namespace ludora {

// Places its items left to right at their ideal sizes and starts a new line
// whenever the next item would cross the right edge, like words in a
// paragraph. `spacing` is the gap between items and between lines.
class FlowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr, qreal spacing = 8);
    ~FlowLayout() override;

    // The size the items need for a proposed line width (none: one line).
    // Without a proposal the width counts one spacing after the last item
    // of the widest line; with one it is the proposal itself.
    static QSizeF measure(const QList<QSizeF>& sizes, qreal spacing, std::optional<qreal> proposedWidth);
    // The top-left corner of each item inside `bounds`.
    static QList<QPointF> place(const QList<QSizeF>& sizes, qreal spacing, const QRectF& bounds);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> itemSizes() const;

    QList<QLayoutItem*> m_items;
    qreal m_spacing = 8;
};

} // namespace ludora
