#pragma once

#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class QAbstractButton;
#include <functional>

namespace ludora {

class ReaderModel;
class ReaderColumnView;
class ReaderZoomView;
class ReaderStageOverlay;
class ReaderErrorBlock;
class TextLabel;

// The page area: tells the model its size, shows the issue as one column
// or page by page, paints the background behind the pages and the dimming,
// the opening, loading and error states and the progress line over them.
class ReaderStage final : public QWidget {
    Q_OBJECT
public:
    ReaderStage(ReaderModel& model, std::function<void()> close, QWidget* parent = nullptr);
    ~ReaderStage() override;

    // Brings every layer up to the model; cheap when nothing it shows changed.
    void sync();

    // The presentation shown now (at most one of the two), and its identity:
    // "column-<issue>-<page set>" or "paged-<issue>".
    ReaderColumnView* column() const;
    ReaderZoomView* zoom() const;
    const QString& presentation() const { return m_identity; }
    ReaderErrorBlock* errorBlock() const { return m_error; }
    ReaderStageOverlay* overlay() const { return m_overlay; }

    // The paged key: issue, page set, spread and spread count.
    static QString pagedKey(qint64 issue, quint64 pageSet, int spread, qsizetype spreads);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncPresentation();
    void place();

    QPointer<ReaderModel> m_model;
    std::function<void()> m_close;
    QString m_identity;
    QPointer<ReaderColumnView> m_column;
    QPointer<ReaderZoomView> m_zoom;
    ReaderStageOverlay* m_overlay;
    ReaderErrorBlock* m_error;
};

// Dimming, the opening and loading states and the progress line: painted
// over the pages and never in the way of a click.
class ReaderStageOverlay final : public QWidget {
    Q_OBJECT
public:
    enum class State { none, opening, loading };

    explicit ReaderStageOverlay(QWidget* parent = nullptr);

    void setDim(double amount);
    void setState(State state);
    // The reading fraction, and whether the line grows from the right.
    void setProgress(double fraction, bool fromRight, bool shown);

    double dim() const { return m_dim; }
    State state() const { return m_state; }
    double progressTarget() const { return m_progressTarget; }
    // The line's rectangle now (empty when hidden).
    QRectF progressRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_dim = 0;
    State m_state = State::none;
    double m_progress = 0;
    double m_progressTarget = 0;
    bool m_fromRight = false;
    bool m_progressShown = false;
    QVariantAnimation m_progressAnimation;
    QVariantAnimation m_spin;
};

// "This issue couldn’t open", the service's message and the way out.
class ReaderErrorBlock final : public QWidget {
    Q_OBJECT
public:
    ReaderErrorBlock(std::function<void()> back, std::function<void()> retry, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;
    QAbstractButton* backButton() const { return m_back; }
    QAbstractButton* retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLabel* m_text;
    QAbstractButton* m_back;
    QAbstractButton* m_retry;
};

} // namespace ludora
