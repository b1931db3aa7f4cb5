#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace ludora {

class GhostButton;
class PillButton;
class TextLabel;

// Shows the app's current toast as a small card at the bottom of a window's
// content and removes it by itself after a few seconds. The overlay mirrors
// a toast it is given; it asks its owner to clear the toast (close button,
// action button, time-out) through clearRequested, and only for the toast it
// still shows, so a replaced toast is never touched.
class ToastOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlainMs = 3500;
    static constexpr int kWithActionMs = 7000;
    static constexpr int kMaxWidth = 560;
    static constexpr int kMaxLines = 4; // a longer message ends in "…"

    // Lies over `host` at its bottom centre, following its size; stays above
    // its other children.
    explicit ToastOverlay(QWidget* host);

    // Shows a toast (a new id restarts the timer; the same id only updates
    // the texts), or removes it.
    void showToast(quint64 id, const QString& text, const std::optional<QString>& actionTitle, bool isError);
    void clearToast();
    // Any value with the fields `id`, `text`, `actionTitle`, `isError`.
    template <typename T> void setToast(const std::optional<T>& toast) {
        if (toast)
            showToast(toast->id, toast->text, toast->actionTitle, toast->isError);
        else
            clearToast();
    }

    // Shorter durations for tests.
    void setDurations(int plainMs, int withActionMs);
    // What the timer of toast `id` runs when it wakes: clears that toast only
    // when it is still the one shown.
    void expireToast(quint64 id);
    // The running timer's full length; 0 when none runs.
    int timerIntervalMs() const { return m_timer.isActive() ? m_timer.interval() : 0; }
    int timerRemainingMs() const { return m_timer.remainingTime(); }

    std::optional<quint64> shownId() const;
    QString iconSymbol() const;
    QColor iconColor() const;
    QColor borderColor() const;
    TextLabel* textLabel() const { return m_text; }
    PillButton* actionButton() const { return m_action; }
    GhostButton* closeButton() const { return m_close; }
    QRect cardRect() const;
    // Puts the card back on top, after the host raised another child (the reader).
    void raiseAboveSiblings();

Q_SIGNALS:
    // The owner should clear the toast with this id (when it still holds it).
    void clearRequested(quint64 id);
    // The action button was clicked, after clearRequested: run the toast's action.
    void actionRequested(quint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reposition();
    void dismiss(bool runAction);
    void animateTo(qreal end);

    QPointer<QWidget> m_host;
    QWidget* m_shadow; // below the card, transparent for the mouse
    QWidget* m_icon;
    TextLabel* m_text;
    PillButton* m_action;
    GhostButton* m_close;
    std::optional<quint64> m_id;
    bool m_error = false;
    int m_plainMs = kPlainMs;
    int m_actionMs = kWithActionMs;
    QTimer m_timer;
    quint64 m_timerId = 0;
    qreal m_progress = 0; // 0 hidden, 1 shown
    QVariantAnimation m_animation;
};

} // namespace ludora
