/*
 * Shows one comic as a row that loads its cover when first shown, paints itself and opens the
 * comic on a click. Becoming visible starts the loader; its change signal drops the scaled pixmap,
 * and the next paint crops and scales the picture again. Hover and pressed state reach the drawing
 * through the look filled in for each paint.
 */
#include "components/RowButton.h"
#include "components/ButtonStyles.h"

#include "components/ComicActions.h"
#include "components/ComicCard.h"
#include "components/ComicMenu.h"
#include "components/ComicViews.h"
#include "components/CoverImage.h"
#include "components/RemoteImage.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace ludora {

RowButton::RowButton(Comic comic, std::optional<QString> line, std::function<void(const Comic&)> tap,
                     QWidget* parent, ImageCache* cache)
    : QAbstractButton(parent), m_row{std::move(comic), std::move(line)}, m_tap(std::move(tap)),
      m_loader(new RemoteImage(this, cache)) {
    setUpComicButton(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_row.comic.title);
    connect(this, &QAbstractButton::clicked, this, &RowButton::activate);
    connect(m_loader, &RemoteImage::imageChanged, this, [this] {
        m_scaled = {};
        update();
    });
}

void RowButton::showEvent(QShowEvent* event) {
    // Asked for on show and not on construction, so a row that is never shown loads nothing. Later
    // shows cost little, since the loader ignores the address it already holds.
    m_loader->load(ComicCard::coverUrl(m_row.comic),
                   qCeil(ComicRow::kCoverWidth * CoverImage::pixelRatio(this)));
    QAbstractButton::showEvent(event);
}

void RowButton::activate() {
    openComic(m_tap, m_row.comic);
}

void RowButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RowButton::contextMenuEvent(QContextMenuEvent* event) {
    ComicMenu::popup(m_row.comic, event->globalPos(), this);
    event->accept();
}

void RowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal dpr = CoverImage::pixelRatio(this);
    // A window moved to a denser screen: more pixels, scaled anew.
    m_loader->sharpen(qCeil(ComicRow::kCoverWidth * dpr));
    // A memory cache hit in sharpen() emits imageChanged at once and so has already cleared
    // m_scaled here; the new picture is then scaled in this same paint. Otherwise the picture at
    // hand is scaled for the new ratio meanwhile.
    if (!m_scaled.isNull() && m_scaled.devicePixelRatio() != dpr)
        m_scaled = {};
    if (m_loader->hasImage() && m_scaled.isNull())
        m_scaled =
            CoverImage::fillCropped(m_loader->image(), ComicRow::kCoverSize, ComicRow::kCoverRadius, dpr);
    ComicRow::Look look;
    look.cover = m_scaled;
    look.hover = m_hover;
    look.pressed = isDown();
    look.focused = showsFocusRing(this);
    look.devicePixelRatio = dpr;
    m_row.paint(p, QRectF(rect()), look);
}

} // namespace ludora
