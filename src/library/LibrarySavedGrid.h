#pragma once

#include "library/LibraryRowGrid.h"
#include "service/Comic.h"

#include <functional>

namespace ludora {

class ComicGridDelegate;
class ComicGridModel;
class ImageCache;

// The saved pages: one comic row per page, with its issue, page and note as
// the line, a remove button shown under the pointer and a menu to open the
// page, open the comic's page or remove it.
class LibrarySavedGrid final : public LibraryRowGrid {
    Q_OBJECT
public:
    static constexpr int kRowGap = 2;
    static constexpr int kButtonGap = 4;

    explicit LibrarySavedGrid(QWidget* parent = nullptr, ImageCache* cache = nullptr);

    void setItems(QList<Comic> items);
    const QList<Comic>& items() const;
    ComicGridModel* model() const { return m_model; }

    std::function<void(const Comic&)> open;      // the reader at the page
    std::function<void(const Comic&)> openComic; // the comic's page
    std::function<void(const Comic&)> remove;    // take the saved page away

    int count() const override;
    QString rowName(int index) const override;
    QString rowDescription(int index) const override;
    QString removeName() const override { return QStringLiteral("Remove saved page"); }
    QString removeToolTip() const override { return QStringLiteral("Remove this saved page"); }
    void openRow(int index) override;
    void removeRow(int index) override;
    void showRowMenu(int index, const QPoint& globalPos) override;

protected:
    void paintRow(QPainter& painter, const QRect& rect, int index, const RowState& state) override;

private:
    ComicGridModel* m_model;
    ComicGridDelegate* m_delegate;
};

} // namespace ludora
