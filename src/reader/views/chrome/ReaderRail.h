#pragma once

#include "components/PaintedItems.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>
#include <optional>
#include <utility>

namespace ludora {

class ReaderModel;
class ReaderPage;
class RemoteImage;

// The strip of page thumbnails beside the pages: a column at the left or a
// row along the bottom. Every page has a thumbnail with its number, outlined
// while it is on screen and marked while it is saved; a click goes to that
// page. Only the thumbnails in and near view are drawn and loaded, and the
// current page is kept in the middle.
class ReaderRail final : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
public:
    static constexpr int kThickness = 132;

    ReaderRail(ReaderModel& model, bool bottom, QWidget* parent = nullptr);
    ~ReaderRail() override;

    bool bottom() const { return m_bottom; }
    // The thumbnail's picture width, and its box's height.
    static int thumbWidth(bool bottom) { return bottom ? 64 : 104; }
    static int boxHeight(bool bottom);
    // A page's thumbnail in the rail's content, and which one is at a point
    // of the viewport (-1 for none).
    QRect itemRect(int index) const;
    int indexAt(const QPoint& viewportPos) const;
    // The first and last thumbnail in view; first > last when none is.
    std::pair<int, int> visibleRange() const;
    // The pages outlined as on screen.
    QSet<int> onScreen() const;
    int count() const;
    bool isSaved(int index) const;
    // The address a thumbnail shows: the page's thumbnail, else the page.
    QString addressOf(int index) const;
    // The thumbnail the keyboard acts on while the rail has the focus.
    int focusedItem() const override { return hasFocus() ? m_focus : -1; }
    void openItem(int index);
    void focusItem(int index);

    // PaintedItems: the thumbnails in view.
    int itemCount() const override { return count(); }
    QString itemName(int index) const override;
    QString itemDescription(int index) const override;
    QAccessible::State itemState(int index) const override;
    bool itemShown(int index) const override;
    QRect itemArea(int index) const override;
    int itemAtPoint(const QPoint& pos) const override { return indexAt(pos); }
    QStringList itemActions(int index) const override;
    void doItemAction(int index, const QString& action) override;
    int childItemCount() const override;
    int childItem(int position) const override { return visibleRange().first + position; }
    int childPosition(int index) const override;

    // The scroll offset that puts a page's thumbnail in the middle.
    int centreOffset(int index) const;
    int offset() const;
    bool animating() const { return m_scroll.state() == QAbstractAnimation::Running; }
    // Loaders alive now (thumbnails in or near view).
    int loaders() const { return int(m_loaders.size()); }
    const RemoteImage* loaderOf(int index) const;

    void sync();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QScrollBar* axis() const;
    int contentLength() const;
    int itemLength() const;
    int spacing() const;
    void updateRange();
    void centreOn(int index, bool animated);
    void loadVisible();
    bool holdsForShownPage();
    void paintThumb(QPainter& p, int index, const QRect& box, bool on, bool saved);
    // The thumbnail at the box's device size once made; made on the pool.
    QImage scaled(int index, const QImage& image, QSize box);
    void dropScaled(std::optional<int> index = std::nullopt);

    QPointer<ReaderModel> m_model;
    bool m_bottom;
    quint64 m_pageSet = 0;
    int m_current = -1;
    int m_focus = 0;
    int m_pressed = -1;
    QVariantAnimation m_scroll;
    QVariantAnimation m_spinner;
    QHash<int, RemoteImage*> m_loaders;
    QHash<int, QImage> m_scaled; // by index, at the box's device size
    struct Scaling {
        quint64 serial = 0;
        QSize size;
    };
    QHash<int, Scaling> m_scaling; // asked of the pool, by index
    quint64 m_scaleSerial = 0;
    // Until the first shown page has its picture the thumbnails wait.
    static constexpr int kHoldMs = 1500;
    QPointer<ReaderPage> m_heldFor;
    QMetaObject::Connection m_heldWatch;
    bool m_holdOver = false;
    QTimer m_holdTimer;
};

} // namespace ludora
