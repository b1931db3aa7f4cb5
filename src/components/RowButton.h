#pragma once

#include "components/ComicRow.h"

#include <QAbstractButton>
#include <functional>

namespace ludora {

class ImageCache;
class RemoteImage;

// A comic row that can be clicked: it opens the comic's page unless a `tap`
// is given, and offers the comic's context menu.
class RowButton final : public QAbstractButton {
    Q_OBJECT
public:
    RowButton(Comic comic, std::optional<QString> line = std::nullopt,
              std::function<void(const Comic&)> tap = {}, QWidget* parent = nullptr,
              ImageCache* cache = nullptr);

    const ComicRow& row() const { return m_row; }
    RemoteImage* loader() const { return m_loader; }

    QSize sizeHint() const override { return {420, ComicRow::kHeight}; }
    QSize minimumSizeHint() const override { return {240, ComicRow::kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void activate();

    ComicRow m_row;
    std::function<void(const Comic&)> m_tap;
    RemoteImage* m_loader;
    QPixmap m_scaled;
    bool m_hover = false;
};

} // namespace ludora
