#pragma once

#include "reader/views/chrome/ReaderPaintCache.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QSlider;

namespace ludora {

class ReaderChromeButton;
class ReaderModel;
class ReaderSeparator;
class TextLabel;

// The floating card at the bottom of the stage: the page slider with the
// page and the count, and one row of buttons to move through the issue, run
// auto-scroll and set its speed, switch spreads and panel mode, save the
// page and open the More menu. When the full row does not fit the width it
// is given, the speed and spreads buttons make way and the More menu offers
// them instead.
class ReaderControlBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 860;

    explicit ReaderControlBar(ReaderModel& model, QWidget* parent = nullptr);

    // The width the stage can give the bar, shadow included; decides
    // between the rows. Follows the parent's width by itself.
    void setAvailableWidth(int width);
    bool compact() const { return m_compact; }
    // The width of the full row's card.
    int wideWidth() const;
    void sync();

    QSlider* slider() const { return m_slider; }
    QWidget* sliderRow() const { return m_sliderRow; }
    TextLabel* sliderNumber() const { return m_number; }
    TextLabel* pageCount() const { return m_count; }
    ReaderChromeButton* previousIssueButton() const { return m_previousIssue; }
    ReaderChromeButton* previousPageButton() const { return m_previousPage; }
    ReaderChromeButton* counterButton() const { return m_counter; }
    ReaderChromeButton* nextPageButton() const { return m_nextPage; }
    ReaderChromeButton* nextIssueButton() const { return m_nextIssue; }
    ReaderChromeButton* autoButton() const { return m_auto; }
    ReaderChromeButton* slowerButton() const { return m_slower; }
    TextLabel* speedText() const { return m_speed; }
    ReaderChromeButton* fasterButton() const { return m_faster; }
    ReaderChromeButton* spreadsButton() const { return m_spreads; }
    ReaderChromeButton* saveButton() const { return m_save; }
    ReaderChromeButton* moreButton() const { return m_more; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The More menu is asked for, below `anchor` (global), in its compact
    // form when the bar is compact.
    void moreRequested(QPoint anchor, bool compact);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSliderRow();
    QWidget* buildButtonRow();
    void chooseRow();
    void applyRow();
    void syncSlider();
    void drawCard(QPainter& painter) const;

    QPointer<ReaderModel> m_model;
    bool m_compact = false;
    int m_available = 0; // 0: no limit given
    bool m_sliding = false;
    bool m_settingSlider = false;

    QWidget* m_sliderRow;
    TextLabel* m_number;
    QSlider* m_slider;
    TextLabel* m_count;
    QWidget* m_buttonRow;
    ReaderChromeButton* m_previousIssue;
    ReaderChromeButton* m_previousPage;
    ReaderChromeButton* m_counter;
    ReaderChromeButton* m_nextPage;
    ReaderChromeButton* m_nextIssue;
    ReaderChromeButton* m_auto;
    ReaderChromeButton* m_slower;
    TextLabel* m_speed;
    ReaderChromeButton* m_faster;
    ReaderSeparator* m_secondSeparator;
    ReaderChromeButton* m_spreads;
    ReaderChromeButton* m_panels;
    ReaderChromeButton* m_save;
    ReaderChromeButton* m_more;
    ReaderPaintCache m_card;
};

} // namespace ludora
