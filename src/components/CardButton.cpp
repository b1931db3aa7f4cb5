/*
 * Turns a painted comic card into a button that fetches its own cover. Showing the widget starts
 * the load, the loader's signal drops the scaled pixmap, and the next paint rebuilds it from the
 * loaded image. Painting gathers the hover, press and focus state into one look and leaves the
 * drawing to the card.
 */
#include "components/CardButton.h"
#include "components/ButtonStyles.h"
#include "service/TextFunctions.h"

#include "components/AccessibleToolTips.h"
#include "components/ComicActions.h"
#include "components/ComicMenu.h"
#include "components/ComicViews.h"
#include "components/CoverImage.h"
#include "components/HoverLift.h"
#include "components/RemoteImage.h"

#include <QContextMenuEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ludora {

CardButton::CardButton(Comic comic, qreal width, std::optional<QString> line,
                       std::function<void(const Comic&)> tap, QWidget* parent, ImageCache* cache)
    : QAbstractButton(parent), m_card{std::move(comic), width, std::move(line)}, m_tap(std::move(tap)),
      m_lift(new HoverLift(this)), m_loader(new RemoteImage(this, cache)) {
    setUpComicButton(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPlainToolTip(this, m_card.comic.title);
    setAccessibleName(m_card.comic.title);
    connect(this, &QAbstractButton::clicked, this, &CardButton::activate);
    // The pixmap was scaled from the previous image, and paintEvent builds a new one only when it
    // is null, so without this reset the old cover would stay.
    connect(m_loader, &RemoteImage::imageChanged, this, [this] {
        m_scaled = {};
        update();
    });
}

QSize CardButton::sizeHint() const {
    return {qCeil(m_card.width), m_card.height()};
}

void CardButton::showEvent(QShowEvent* event) {
    // The width asked for is in device pixels: a card 150 wide at a ratio of 2 requests 300.
    m_loader->load(ComicCard::coverUrl(m_card.comic), qCeil(m_card.width * CoverImage::pixelRatio(this)));
    QAbstractButton::showEvent(event);
}

void CardButton::activate() {
    openComic(m_tap, m_card.comic);
}

void CardButton::contextMenuEvent(QContextMenuEvent* event) {
    ComicMenu::popup(m_card.comic, event->globalPos(), this);
    event->accept();
}

void CardButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal dpr = CoverImage::pixelRatio(this);
    // A window moved to a denser screen: more pixels, scaled anew.
    m_loader->sharpen(qCeil(m_card.width * dpr));
    // The pixmap carries the ratio it was made for; on a mismatch it is dropped, and the step
    // below scales the image afresh.
    if (!m_scaled.isNull() && m_scaled.devicePixelRatio() != dpr)
        m_scaled = {};
    const QRectF cover = m_card.coverRect({0, 0});
    if (m_loader->hasImage() && m_scaled.isNull())
        m_scaled = ComicCard::coverPixmap(m_loader->image(), cover.size().toSize(), dpr);
    ComicCard::Look look;
    look.cover = m_scaled;
    look.lift = m_lift->progress();
    look.pressed = isDown();
    look.focused = showsFocusRing(this);
    look.devicePixelRatio = dpr;
    m_card.paint(p, {0, 0}, look);
}

} // namespace ludora
