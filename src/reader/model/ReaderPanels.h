#pragma once

#include "reader/model/ReaderNotices.h"
#include "reader/model/ReaderPanelState.h"
#include "reader/model/ReaderSettings.h"
#include "service/Box.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class ReaderModel;
class ReaderPage;

// Panel-by-panel reading: one page at a time zoomed onto one of its panels,
// and the two modes the same view serves (one speech bubble, and picking
// the panels of a page in their reading order). Holds the state, the high
// resolution picture of the page shown and the shake counter; the panel
// layer draws them. Part of ReaderModel, which forwards its operations here.
class ReaderPanels final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinPicture = 1200;
    static constexpr int kMaxPicture = 3200;

    static const QString kDidNotLoad;

    // `thump` plays the sound effect's thump; null: the program's own.
    ReaderPanels(ReaderModel& model, ReaderNotices notices, std::function<void()> thump);
    ~ReaderPanels() override;

    const std::optional<ReaderPanelState>& state() const { return m_state; }
    const std::shared_ptr<ReaderPage>& page() const { return m_page; }
    int shake() const { return m_shake; }
    // Bumped by every panel picture asked for and by leaving: older loads
    // find themselves unwanted.
    quint64 token() const { return m_work; }
    void dropWork() { ++m_work; }
    // Every panel picture decoded so far (a step inside a page decodes none).
    int picturesMade() const { return m_made; }

    // Replaces the state as it stands (the layer's fix-mode buttons).
    void setState(ReaderPanelState state);

    void start();
    void show(ReaderPanelState::Mode mode, int page, int panel);
    void preparePage(int page);
    Box zoomTarget() const;
    QString focusKey() const;
    QString caption() const;
    void refreshMarks();
    void shakeForSoundEffects();
    void step(int delta);
    void click(std::optional<QPointF> point, double fractionX);
    void leave(bool showEnd, bool restore);
    void startFix();
    // Fix mode from the keyboard: the panel (by number, from 1) that is
    // marked, and picking one as a click inside it does.
    void focusFix(int number);
    void pickFix(int number);
    void commentOnPanel();
    void setSoundEffects(ReaderSoundEffects level);
    QCoro::Task<> submitOrder(ReaderPanelState state);
    // Bubble mode on one bubble of a page (index from 0); false when it has no box.
    bool openBubble(int pageIndex, int bubble);

    // The largest side the panel picture is decoded at, for a stage and a scale.
    static int pictureSize(double stageWidth, double stageHeight, double scale);

private:
    void publishState(std::optional<ReaderPanelState> state);
    void thump();
    void finish(bool showEnd);
    static QCoro::Task<> startTask(QPointer<ReaderPanels> self, quint64 token, int index);
    static QCoro::Task<> loadTask(QPointer<ReaderPanels> self, std::shared_ptr<ReaderPage> source, int size,
                                  int look, quint64 token);

    ReaderModel& m_model;
    ReaderNotices m_notices;
    std::function<void()> m_thump;
    quint64 m_work = 0;
    std::optional<ReaderPanelState> m_state;
    std::shared_ptr<ReaderPage> m_page;
    int m_shake = 0;
    bool m_loading = false;
    int m_made = 0;
};

} // namespace ludora
