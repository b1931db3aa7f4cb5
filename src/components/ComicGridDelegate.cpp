/*
 * Paints one model item per call, as a card or as a row depending on the mode, with the cover and
 * its current opacity taken from the model's loader. Hover, press, focus and lift come in with the
 * call, so nothing about an item is remembered between two paints.
 */
#include "components/ComicGridDelegate.h"

#include "components/ComicCard.h"
#include "components/ComicGridModel.h"
#include "components/ComicRow.h"
#include "components/CoverLoader.h"

#include <QPainter>

namespace ludora {

ComicGridDelegate::ComicGridDelegate(QObject* parent) : QObject(parent) {}

void ComicGridDelegate::paintItem(QPainter* painter, const QRectF& rect, const ComicGridModel& model, int row,
                                  const ItemState& state, qreal dpr) const {
    // A row outside the model paints nothing; comic() does no range check of its own.
    if (row < 0 || row >= model.count())
        return;
    const Comic& comic = model.comic(row);
    const QString url = ComicCard::coverUrl(comic);
    CoverLoader* loader = model.loader();
    if (m_mode == Mode::Card) {
        const ComicCard card{comic, m_cardWidth, model.line(row)};
        ComicCard::Look look;
        const QSize coverSize(qRound(m_cardWidth), ComicCard::coverHeight(m_cardWidth));
        look.cover = loader->cover(url, coverSize, ComicCard::kCoverRadius, dpr, ComicCard::frameColor());
        look.coverOpacity = loader->opacity(url);
        look.lift = state.lift;
        look.pressed = state.pressed;
        look.focused = state.focused;
        look.devicePixelRatio = dpr;
        look.maxHeight = state.maxHeight;
        // The card takes just its corner from the rectangle. Its width is m_cardWidth, so a view
        // that changes its column width has to set that as well.
        card.paint(*painter, rect.topLeft(), look);
    } else {
        const ComicRow comicRow{comic, model.line(row)};
        ComicRow::Look look;
        look.cover = loader->cover(url, ComicRow::kCoverSize, ComicRow::kCoverRadius, dpr);
        look.coverOpacity = loader->opacity(url);
        look.hover = state.hover;
        look.pressed = state.pressed;
        look.focused = state.focused;
        look.devicePixelRatio = dpr;
        comicRow.paint(*painter, rect, look);
    }
}

} // namespace ludora
