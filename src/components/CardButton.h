#pragma once

#include "components/ComicCard.h"

#include <QAbstractButton>
#include <functional>

namespace ludora {

class HoverLift;
class ImageCache;
class RemoteImage;

// A comic card that can be clicked: it opens the comic's page unless a
// `tap` is given, and offers the comic's context menu.
class CardButton final : public QAbstractButton {
    Q_OBJECT
public:
    CardButton(Comic comic, qreal width, std::optional<QString> line = std::nullopt,
               std::function<void(const Comic&)> tap = {}, QWidget* parent = nullptr,
               ImageCache* cache = nullptr);

    const ComicCard& card() const { return m_card; }
    RemoteImage* loader() const { return m_loader; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void activate();

    ComicCard m_card;
    std::function<void(const Comic&)> m_tap;
    HoverLift* m_lift;
    RemoteImage* m_loader;
    QPixmap m_scaled;
};

} // namespace ludora
