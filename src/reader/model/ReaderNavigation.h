#pragma once

#include "reader/model/ReaderClock.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace ludora {

class ReaderModel;

// A question for one line of text that the screen puts to the reader (the
// go-to-page prompt). `done` holds the model weakly.
struct ReaderPrompt {
    quint64 id = 0;
    QString title;
    QString placeholder;
    QString fieldName; // what the field asks, where the placeholder is a hint
    QString initial;
    QString message;
    QString ok;
    std::function<void(const QString&)> done;
};

// Moving through an issue and from one issue to the next: the presentation,
// pages and spreads, the end of an issue with its countdown to the next one,
// the go-to-page prompt and leaving to the comic's page. The model's facade
// calls in here; the state it works on is the model's.
class ReaderNavigation final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 5;
    static constexpr qint64 kSettleAnimatedMs = 320;
    static constexpr qint64 kSettleMs = 80;

    explicit ReaderNavigation(ReaderModel& model);

    void setPaged(bool flag);
    void goToIndex(int index, bool animated);
    void turn(int delta, bool fromAutoTurn);
    void reachedEnd(bool byAuto);
    void openNext();
    void openPrevious();
    void backToComic();
    void startCountdown(qint64 next);
    void cancelCountdown();
    // The countdown stops where it is; the end card stays.
    void stopCountdown();
    void askGoToPage();
    void goToPageEntered(const QString& text, int count);
    const std::optional<ReaderPrompt>& goToPrompt() const { return m_prompt; }
    void clearGoToPrompt();
    // Stops the model and leaves the reader.
    void closeReader();

    // A typed page number: decimal digits with an optional sign, white space
    // around them; none for anything else.
    static std::optional<qint64> parsePageNumber(const QString& text);

private:
    void countdownTick(qint64 next);

    ReaderModel& m_model;
    std::unique_ptr<ReaderTimer> m_countdown;
    std::optional<ReaderPrompt> m_prompt;
    quint64 m_prompts = 0;
};

} // namespace ludora
