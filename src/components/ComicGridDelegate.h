#pragma once

#include <QObject>
#include <QRectF>

class QPainter;

namespace ludora {

class ComicGridModel;

// Paints the items of a ComicGridModel as cards or as rows, with their
// covers from the model's loader. The views place the items themselves and
// hand over their own hover and press state.
class ComicGridDelegate final : public QObject {
    Q_OBJECT
public:
    enum class Mode { Card, Row };

    struct ItemState {
        qreal lift = 0; // cards
        bool hover = false;
        bool pressed = false;
        bool focused = false;
        qreal maxHeight = 0; // cards: room below which lines are dropped
    };

    explicit ComicGridDelegate(QObject* parent = nullptr);

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    void setCardWidth(qreal width) { m_cardWidth = width; }
    qreal cardWidth() const { return m_cardWidth; }

    void paintItem(QPainter* painter, const QRectF& rect, const ComicGridModel& model, int row,
                   const ItemState& state, qreal devicePixelRatio) const;

private:
    Mode m_mode = Mode::Card;
    qreal m_cardWidth = 160;
};

} // namespace ludora
