#pragma once

#include "reader/model/ReaderSettings.h"
#include "reader/views/ReaderParts.h"

#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace ludora {

class ReaderColumnView;
class ReaderErrorBlock;
class ReaderModel;
class ReaderSlidingChrome;
class ReaderZoomScrollView;
class TextLabel;

// The page area. It tells the model its size, shows the issue as one column
// or page by page, paints the background beside the pages and the dimming
// over them, shows the opening, loading and error states and the reading
// progress, and holds the chrome that floats over the pages.
class ReaderStage final : public QWidget {
    Q_OBJECT
public:
    // `close` leaves the reader (after the model has stopped).
    ReaderStage(ReaderModel& model, ReaderParts parts, std::function<void()> close,
                QWidget* parent = nullptr);
    ~ReaderStage() override;

    // Brings every layer up to the model; cheap when nothing it shows changed.
    void sync();

    // The presentation shown now (at most one of the two) and its identity:
    // "column-<issue>-<page set>" or "paged-<issue>", empty without pages.
    ReaderColumnView* column() const;
    ReaderZoomScrollView* zoom() const;
    const QString& identity() const { return m_identity; }

    // The paged view's page-set key: issue, page set, spread and spread count.
    static QString pagedKey(qint64 issue, quint64 pageSet, int spread, qsizetype spreads);
    static QString columnLayoutKey(int columnMax, bool columnFill);

    // What shows over the pages now, for tests and screenshots.
    enum class State { none, opening, loading, error };
    State state() const { return m_state; }
    double dimAmount() const;
    // The progress line's rectangle once its animation is done.
    QRectF progressTarget() const;
    ReaderErrorBlock* errorBlock() const { return m_error; }
    ReaderSlidingChrome* controlBar() const { return m_controlBar; }
    ReaderSlidingChrome* autoPill() const { return m_autoPill; }
    ReaderSlidingChrome* panelLayer() const { return m_panelLayer; }
    ReaderSlidingChrome* settingsPanel() const { return m_settingsPanel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void syncPresentation();
    // Which of the pieces over the pages are shown.
    void showChrome();
    void place();
    void placeChrome();
    ReaderSlidingChrome* piece(const ReaderParts::Make& make, int durationMs);

    QPointer<ReaderModel> m_model;
    ReaderParts m_parts;
    std::function<void()> m_close;
    QString m_identity;
    QPointer<QWidget> m_presentation;
    QPointer<ReaderColumnView> m_column;
    QPointer<ReaderZoomScrollView> m_zoom;
    State m_state = State::none;
    std::optional<ReaderBackground> m_background; // none before the first sync
    QWidget* m_dim;
    QWidget* m_opening;
    QWidget* m_loadingPill;
    ReaderErrorBlock* m_error;
    QWidget* m_progress;
    ReaderSlidingChrome* m_autoPill;
    ReaderSlidingChrome* m_endCard;
    ReaderSlidingChrome* m_controlBar;
    ReaderSlidingChrome* m_panelLayer;
    ReaderSlidingChrome* m_settingsPanel;
};

// "This issue couldn’t open", the service's message and the two ways on.
class ReaderErrorBlock final : public QWidget {
    Q_OBJECT
public:
    ReaderErrorBlock(std::function<void()> back, std::function<void()> retry, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QString message() const;
    QAbstractButton* backButton() const { return m_back; }
    QAbstractButton* retryButton() const { return m_retry; }
    // The height the block needs at a width.
    int heightFor(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay();

    TextLabel* m_title;
    TextLabel* m_text;
    QAbstractButton* m_back;
    QAbstractButton* m_retry;
};

} // namespace ludora
