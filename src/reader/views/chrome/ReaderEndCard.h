#pragma once

#include <QPointer>
#include <QWidget>

class QLayout;
class QShortcut;

namespace ludora {

class CoverImage;
class PillButton;
class ReaderChromeButton;
class ReaderModel;
class TextLabel;

// The card that rises at the end of an issue: where the reader stands, the
// reading time today, the countdown to the next issue when auto-scroll got
// there, and the ways on, with a peek at the next issue's cover.
class ReaderEndCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 600;

    explicit ReaderEndCard(ReaderModel& model, QWidget* parent = nullptr);

    void sync();
    // The status line for what the model has done at the end.
    static QString statusText(bool signedIn, bool featuresFlag, bool hasNext);

    TextLabel* titleLabel() const { return m_title; }
    TextLabel* statusLabel() const { return m_status; }
    TextLabel* readingTimeLabel() const { return m_time; }
    TextLabel* countdownLabel() const { return m_countdown; }
    ReaderChromeButton* closeButton() const { return m_close; }
    PillButton* backButton() const { return m_back; }
    PillButton* nextButton() const { return m_next; }
    PillButton* discussButton() const { return m_discuss; }
    PillButton* stayButton() const { return m_stay; }
    QWidget* peek() const { return m_peek; }
    CoverImage* peekCover() const { return m_cover; }
    TextLabel* peekLabel() const { return m_peekLabel; }
    // The visible pill buttons, in their order.
    QList<PillButton*> buttons() const;
    // The card's rectangle inside the widget (the rest is its shadow).
    QRectF cardRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* buildText();
    QWidget* buildButtonRow();
    QWidget* buildPeek();
    void connectButtons();
    QPointer<ReaderModel> m_model;
    TextLabel* m_title;
    ReaderChromeButton* m_close;
    TextLabel* m_status;
    TextLabel* m_time;
    TextLabel* m_countdown;
    QWidget* m_buttonRow;
    PillButton* m_back;
    PillButton* m_next;
    PillButton* m_previous;
    PillButton* m_discuss;
    PillButton* m_stay;
    PillButton* m_comic;
    QWidget* m_peek;
    CoverImage* m_cover;
    TextLabel* m_peekLabel;
    QShortcut* m_return;
    QShortcut* m_enter;
    QString m_coverUrl;
};

} // namespace ludora
