#pragma once

#include "reader/model/ReaderColumnLayout.h"
#include "reader/model/ReaderPorts.h"
#include "reader/model/ReaderTween.h"
#include "reader/views/ReaderPageSlot.h"
#include "reader/views/ReaderPointer.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

namespace ludora {

class ReaderModel;

// The whole issue as one vertical column of pages with no gap: one painted
// area over a column layout, the offset kept in fractions of a point and
// painted on device pixels. Only the pages from half a screen above to one
// and a half below the top hold a slot; slots are reused as it scrolls.
class ReaderColumnView final : public QAbstractScrollArea, public ReaderColumnPort {
    Q_OBJECT
public:
    explicit ReaderColumnView(ReaderModel& model, QWidget* parent = nullptr);
    ~ReaderColumnView() override;

    // ReaderColumnPort.
    double viewWidth() const override;
    QSet<int> livePages() const override;
    void relayout() override;
    double visibleTop() const override { return m_top; }
    double visibleHeight() const override;
    double documentHeight() const override;
    int rowAt(double y) const override { return m_layout.rowAt(y); }
    double topOf(int index) const override { return m_layout.topOf(index); }
    void scrollToOffset(double y, bool animated) override;

    // A new summary of the column settings lays the column out again.
    void setLayoutKey(const QString& key);
    const QString& layoutKey() const { return m_layoutKey; }

    const ReaderColumnLayout& columnLayout() const { return m_layout; }
    bool ready() const { return m_ready; }
    int relayouts() const { return m_relayouts; }
    ReaderPointer& pointer() { return *m_pointer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setTop(double y);
    void syncScrollBar();
    void tile();
    void place(int index, ReaderPageSlot& slot) const;
    double columnX() const;
    std::optional<ReaderPointer::Hit> hitAt(QPointF pos) const;

    QPointer<ReaderModel> m_model;
    ReaderColumnLayout m_layout;
    double m_top = 0;
    double m_lastWidth = 0;
    bool m_ready = false;
    bool m_adjusting = false;
    bool m_syncing = false;
    int m_relayouts = 0;
    QString m_layoutKey;
    std::map<int, std::unique_ptr<ReaderPageSlot>> m_live;
    std::vector<std::unique_ptr<ReaderPageSlot>> m_spare;
    ReaderTween m_tween;
    std::unique_ptr<ReaderPointer> m_pointer;
};

} // namespace ludora
