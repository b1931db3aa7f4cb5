#pragma once

#include "library/LibraryRowGrid.h"
#include "service/Downloads.h"

#include <QHash>
#include <QPixmap>
#include <functional>

namespace ludora {

class CoverLoader;
class ImageCache;

// The downloaded issues, one row each: cover, "DOWNLOADED", the comic's
// title, the issue with its pages, size and reading position, and when it
// was saved; a remove button under the pointer and a menu to read it, open
// the comic's page, show its folder or remove it.
class LibraryDownloadsGrid final : public LibraryRowGrid {
    Q_OBJECT
public:
    static constexpr int kRowGap = 4;
    static constexpr int kPadX = 10;
    static constexpr int kPadY = 8;
    static constexpr QSize kCoverSize{52, 78};
    static constexpr int kRowHeight = 78 + 2 * kPadY;

    explicit LibraryDownloadsGrid(QWidget* parent = nullptr, ImageCache* cache = nullptr);

    // `positions`: the page the local history is on, by folder id, for the
    // issues it is on past their first page.
    void setItems(QList<Downloads::Item> items, QHash<qint64, qint64> positions);
    const QList<Downloads::Item>& items() const { return m_items; }
    qint64 position(qint64 id) const { return m_positions.value(id, 0); }

    std::function<void(const Downloads::Item&)> read;
    std::function<void(const Downloads::Item&)> openComic;
    std::function<void(const Downloads::Item&)> showFolder;
    std::function<void(const Downloads::Item&)> remove;

    // The lines of a row.
    static QString titleText(const Downloads::Item& item);
    static QString detailText(const Downloads::Item& item, qint64 position);
    static QString savedText(const Downloads::Item& item);

    int count() const override { return int(m_items.size()); }
    QString rowName(int index) const override;
    QString rowDescription(int index) const override;
    QString removeName() const override { return QStringLiteral("Remove download"); }
    QString removeToolTip() const override { return QStringLiteral("Remove this download"); }
    void openRow(int index) override;
    void removeRow(int index) override;
    void showRowMenu(int index, const QPoint& globalPos) override;
    QRect removeRect(const QRect& row) const override;

protected:
    void paintRow(QPainter& painter, const QRect& rect, int index, const RowState& state) override;

private:
    bool isShown(const QString& url) const;
    // The row's four lines, laid out and drawn once for its width and look.
    QPixmap textBlock(const Downloads::Item& item, int width, qreal devicePixelRatio);

    QList<Downloads::Item> m_items;
    QHash<qint64, qint64> m_positions;
    CoverLoader* m_covers;
    struct Text {
        QPixmap pixmap;
        int width = 0;
        qreal dpr = 0;
    };
    QHash<qint64, Text> m_texts; // by folder id; emptied with new items and a new look
};

} // namespace ludora
