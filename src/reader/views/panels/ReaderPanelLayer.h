#pragma once

#include "service/Box.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace ludora {

class PillButton;
class ReaderChromeButton;
class ReaderModel;
class ReaderZoomScrollView;
class Spinner;
class TextLabel;

// Panel by panel over the whole stage: black around the page being read,
// the page zoomed onto the current panel (or bubble) and, at the bottom, a
// small card with the steps, the caption, the panel's actions, the buttons
// of fix mode and close. The page shakes sideways whenever the model's shake
// counter moves.
class ReaderPanelLayer final : public QWidget {
    Q_OBJECT
public:
    // The horizontal offsets of one shake, in points, one every 40 ms.
    static constexpr double kShake[] = {9, -9, 6, -6, 3, 0};
    static constexpr int kShakeStepMs = 40;

    explicit ReaderPanelLayer(ReaderModel& model, QWidget* parent = nullptr);
    ~ReaderPanelLayer() override;

    // Sharing a panel as a picture belongs to the page actions; until one
    // is given the button does nothing.
    using Share = std::function<void(int page, const Box& box)>;
    void setShare(Share share) { m_share = std::move(share); }

    void sync();

    ReaderZoomScrollView* pageView() const;
    Spinner* spinner() const { return m_spinner; }
    QWidget* card() const { return m_card; }
    QString caption() const;
    double shakeX() const { return m_shakeX; }
    int shakesRunning() const { return int(m_shakes.size()); }
    // The buttons of the card, by their help text; null when not shown.
    QAbstractButton* button(const QString& help) const;
    QLabel* bubbleText() const { return m_bubbleText; }
    PillButton* sendButton() const { return m_send; }
    PillButton* restartButton() const { return m_restart; }
    PillButton* cancelButton() const { return m_cancel; }
    // In fix mode, one button per panel of the page, in the service's order.
    const QList<ReaderChromeButton*>& panelButtons() const { return m_panelButtons; }

    // Whether "Send order" may be pressed: as many panels picked as the
    // page has boxes (never without the page's text).
    static bool canSend(const ReaderModel& model);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncPage();
    void syncCard();
    void syncPanelButtons();
    void place();
    void shake();
    void sendOrder();
    void restartPicking();
    void cancelFix();

    QPointer<ReaderModel> m_model;
    Share m_share;
    QPointer<ReaderZoomScrollView> m_view;
    QString m_viewIdentity;
    Spinner* m_spinner;
    QWidget* m_card;
    QScrollArea* m_bubbleScroll;
    QLabel* m_bubbleText;
    TextLabel* m_caption;
    ReaderChromeButton* m_previous;
    ReaderChromeButton* m_next;
    ReaderChromeButton* m_comment;
    ReaderChromeButton* m_shareButton;
    ReaderChromeButton* m_fix;
    PillButton* m_send;
    PillButton* m_restart;
    PillButton* m_cancel;
    ReaderChromeButton* m_close;
    QHBoxLayout* m_panelRow;
    QList<ReaderChromeButton*> m_panelButtons;
    int m_panelButtonsPage = 0;
    int m_seenShake = 0;
    double m_shakeX = 0;
    QList<QVariantAnimation*> m_shakes;
};

} // namespace ludora
