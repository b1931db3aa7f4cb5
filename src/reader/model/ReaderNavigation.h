#pragma once

#include "reader/model/ReaderClock.h"
#include "reader/model/ReaderNotices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace ludora {

class Api;
class ImageCache;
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

    // `beginJump` tells the column's tracking that a programmatic scroll
    // settles in the given time.
    ReaderNavigation(ReaderModel& model, ReaderNotices notices,
                     std::function<void(qint64 settleMs)> beginJump);

    int current() const { return m_current; }
    const QList<QList<int>>& spreads() const { return m_spreads; }
    int spreadContaining(int index) const;
    // The page a paged reader rests on for `index`: the last of its spread.
    int restingPage(int index) const;
    std::optional<int> pendingJump() const { return m_pendingJump; }
    bool endCard() const { return m_endCard; }
    // The end was reached and not left since: it is not shown again.
    bool endShown() const { return m_endShown; }
    int countdown() const { return m_countdown; }
    // The first page of the next issue, once looked at ahead.
    const QString& peekCover() const { return m_peekCover; }
    // Looks at the next issue's first pages once, so they are in the picture
    // cache before it opens.
    void peekNext();

    // The current page, told as a move when it is a new one.
    void setCurrent(int index);
    void setSpreads(QList<QList<int>> spreads);
    // New spreads, with the current page moved to the last page of the one
    // holding it when `rest`; no notice: the caller tells of both at once.
    void replaceSpreads(QList<QList<int>> spreads, bool rest);
    // A new issue at `current`; the column jumps there once it is laid out
    // when `jump`.
    void issueChanged(int current, bool jump, QList<QList<int>> spreads);
    void setPendingJump(std::optional<int> index) { m_pendingJump = index; }
    // The jump the column still has to make, taken.
    std::optional<int> takePendingJump() { return std::exchange(m_pendingJump, std::nullopt); }
    // The reader moved back from the end: it is noticed again, and the card
    // closes when `closeCard`.
    void leftTheEnd(bool closeCard);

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
    static QCoro::Task<> peekTask(QPointer<ReaderNavigation> self, QPointer<Api> api,
                                  QPointer<ImageCache> images, qint64 next);

    ReaderModel& m_model;
    ReaderNotices m_notices;
    std::function<void(qint64)> m_beginJump;
    int m_current = 0;
    QList<QList<int>> m_spreads;
    std::optional<int> m_pendingJump;
    bool m_endShown = false;
    bool m_endCard = false;
    int m_countdown = 0;
    QString m_peekCover;
    qint64 m_peeked = 0; // the issue looked at last
    std::unique_ptr<ReaderTimer> m_countdownTimer;
    std::optional<ReaderPrompt> m_prompt;
    quint64 m_prompts = 0;
};

} // namespace ludora
