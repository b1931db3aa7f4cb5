#pragma once

#include "comments/model/ReaderComments.h"
#include "reader/model/ReaderClock.h"
#include "reader/model/ReaderEvents.h"
#include "reader/model/ReaderFind.h"
#include "reader/model/ReaderNavigation.h"
#include "reader/model/ReaderNotices.h"
#include "reader/model/ReaderPage.h"
#include "reader/model/ReaderPageActions.h"
#include "reader/model/ReaderPageMarks.h"
#include "reader/model/ReaderPanelState.h"
#include "reader/model/ReaderPorts.h"
#include "reader/model/ReaderRequest.h"
#include "reader/model/ReaderSettings.h"
#include "reader/model/ReaderSheetRequests.h"
#include "service/ChapterPages.h"
#include "service/PageText.h"
#include "service/ReaderExtras.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class Downloads;
class ImageCache;
class ReaderAutoScroll;
class ReaderInput;
class ReaderLoops;
class ReaderPanels;
class ReaderPageActionsRunner;
class ReaderPictures;
class ReaderPageDecoder;
class ReaderServerFeatures;
class ScreenAwake;

// Where the model gets what lies outside it. Null members are the program's
// shared instances; tests hand in their own.
struct ReaderServices {
    Api* api = nullptr;
    Downloads* downloads = nullptr;
    ImageCache* images = nullptr;
    ReaderClock* clock = nullptr;
    ScreenAwake* awake = nullptr;            // null: the desktop's, over D-Bus
    std::function<bool()> applicationActive; // null: the GUI application's state
    std::function<void()> thump;             // null: the sound-effect thump, played
    // True when nobody is signed in, having told the user so (with a way to
    // sign in). Null: a plain toast.
    std::function<bool(const QString& message)> needsSignIn;
};

// The state of the open reader, headless: the issue and its pages, the
// reading modes and settings, the position and its recording, the timers.
// Views read the getters, re-render on `changed()` and act only through the
// operations. Lives exactly as long as the reader is shown.
class ReaderModel final : public QObject {
    Q_OBJECT
public:
    struct Requested {
        qint64 chapter = 0;
        qint64 page = 1;
        qint64 bubble = -1;
        friend bool operator==(const Requested&, const Requested&) = default;
    };

    static constexpr qint64 kSaveDelayMs = 900;
    static constexpr qint64 kStaleHistoryMs = 259'200'000; // three days

    explicit ReaderModel(ReaderServices services = {}, QObject* parent = nullptr);
    ~ReaderModel() override;

    // Published.
    const std::optional<ChapterPages>& chapter() const { return m_chapter; }
    const QList<std::shared_ptr<ReaderPage>>& pages() const { return m_pages; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    int current() const;
    const QSet<qint64>& saved() const;
    bool paged() const { return m_paged; }
    bool rtl() const { return m_rtl; }
    const QList<QList<int>>& spreads() const;
    double estimate() const;
    bool chrome() const { return m_chrome; }
    bool showRail() const { return m_showRail; }
    bool railBottom() const { return m_railBottom; }
    bool showComments() const { return m_showComments; }
    bool settingsOpen() const { return m_settingsOpen; }
    bool autoScroll() const;
    int speed() const;
    bool windowFull() const { return m_windowFull; }
    // Hidden with the idle bars in full screen, until the pointer moves.
    bool pointerHidden() const { return m_pointerHidden; }
    ReaderFit fit() const { return m_fit; }
    bool spreadsOn() const { return m_spreadsOn; }
    ReaderBackground background() const { return m_background; }
    double brightness() const { return m_brightness; }
    int look() const { return m_look; }
    bool trim() const { return m_trim; }
    int columnMax() const { return m_columnMax; }
    bool columnFill() const { return m_columnFill; }
    bool endCard() const;
    int countdown() const;
    const QString& peekCover() const;
    const std::optional<PageText>& text() const;
    const std::optional<ReaderExtras>& extras() const;
    bool findOpen() const { return m_findOpen; }
    const std::optional<ReaderPrompt>& goToPrompt() const;

    // Plain.
    ReaderComments& comments() { return *m_comments; }
    bool started() const { return m_started; }
    QSizeF stageSize() const { return m_stageSize; }
    bool overControls() const { return m_overControls; }
    quint64 token() const { return m_token; }
    // Sends the request for an issue before the screen around the model is
    // made; the open of that issue takes its reply.
    void askAhead(qint64 id);
    quint64 panelToken() const;
    // Bumped by every installed issue: the identity of the page list.
    quint64 pageSet() const { return m_pageSet; }
    std::optional<int> pendingJump() const;
    double lastOffset() const;
    qint64 lastInputMs() const { return m_lastInputMs; }
    bool endShown() const;
    bool marked() const { return m_marked; }
    const Requested& requested() const { return m_requested; }
    ReaderClock& clock() const { return *m_clock; }
    Api& api() const { return *m_api; }
    ImageCache* images() const;
    Downloads& downloads() const { return *m_downloads; }
    ReaderPageDecoder& decoder() const;

    // Derived.
    QString title() const;
    QString pageLabel() const;
    QString positionText() const;
    bool hasFeature(const QString& flag) const;
    bool hasPageText() const;
    bool hasCommunity() const;
    bool hasPageReports() const;
    bool canSavePages() const;
    bool commentsEnabled() const;
    bool spreadsShown() const;
    int spreadContaining(int index) const;
    // The black over the pages: none while dimming is off (brightness below 0).
    double dimAmount() const;
    double columnWidth(double available) const;
    int imageWidth() const;
    static QString lookKey(int look, bool trim);
    QString lookKey() const;

    // The views register themselves; held weakly.
    void setColumn(ReaderColumnPort* port, QObject* owner) { m_column.set(port, owner); }
    void setZoomView(ReaderZoomPort* port, QObject* owner) { m_zoomView.set(port, owner); }
    void setPanelZoomView(ReaderZoomPort* port, QObject* owner) { m_panelZoomView.set(port, owner); }
    void setWindow(ReaderWindowPort* port, QObject* owner) { m_window.set(port, owner); }
    ReaderColumnPort* column() const { return m_column.get(); }
    ReaderZoomPort* zoomView() const { return m_zoomView.get(); }
    ReaderZoomPort* panelZoomView() const { return m_panelZoomView.get(); }
    ReaderWindowPort* window() const { return m_window.get(); }
    void setShell(ReaderShellPort* port, QObject* owner) { m_shell.set(port, owner); }
    ReaderShellPort* shell() const { return m_shell.get(); }

    // Starting and stopping.
    void start(const ReaderRequest& request);
    void stop();

    // Opening.
    // Opens an issue in the reader at a page (from 1), optionally at one of
    // its bubbles; `refresh` asks the service again rather than a kept reply.
    void open(qint64 id, qint64 page, qint64 bubble, bool refresh);
    void load();
    void refreshPages();
    void setStageSize(double width, double height);
    void markRead();
    void peekNext();
    struct Fetched {
        std::optional<ChapterPages> chapter;
        std::optional<QString> message;
    };
    QCoro::Task<Fetched> fetchChapter(qint64 id, bool refresh);
    struct Ahead;
    QCoro::Task<Fetched> fetchOpened(qint64 id, bool refresh);
    static QCoro::Task<> aheadTask(QPointer<ReaderModel> self, std::shared_ptr<Ahead> ahead);
    void applyChapter(const ChapterPages& chapter, qint64 page);
    void buildSpreads();
    QList<QList<int>> spreadsFor() const;

    // Position and bars.
    void setCurrent(int index, bool force = false);
    void scheduleSave();
    void recordProgress();
    void noteActivity();
    void showChrome();
    void setChrome(bool show);
    void setOverControls(bool over);
    void setSettingsOpen(bool open);
    void toggleFullScreen();
    void applicationDeactivated();
    void windowFullScreenChanged(bool full);
    void hideChromeIfIdle();
    void revealPointer();
    bool applicationActive() const;
    void setKeepScreenOn(bool on);

    // Pictures.
    void requestImages(int index);
    void requestImage(const std::shared_ptr<ReaderPage>& page);
    void requestPages(const QList<int>& indexes);
    void rerenderPages();

    // Events.
    ReaderEvents& columnEvents();
    ReaderEvents& pagedEvents();
    ReaderEvents& panelEvents();
    void badgeClicked(ReaderPage& page, int tag);
    void toggleComments(bool on);

    // Server-backed page features (ReaderServerFeatures) ---------------
    ReaderServerFeatures& features() const { return *m_features; }
    const std::optional<ReaderRecap>& recap() const;
    const std::optional<ReaderTagRequest>& tagging() const;
    const std::optional<ReaderPageRef>& reportPage() const;
    std::optional<ReaderPageMarks::Highlight> highlight() const;
    // The sheets' fields: a value presents the sheet, none closes it
    // (`setFindOpen` is with the switches below).
    void setRecap(std::optional<ReaderRecap> recap);
    void setTagging(std::optional<ReaderTagRequest> request);
    void setReportPage(std::optional<ReaderPageRef> page);
    QCoro::Task<> savePageTask(qint64 page);
    QCoro::Task<> loadRecapTask(bool quiet);
    QCoro::Task<> loadExtras();
    // True when a text was stored.
    QCoro::Task<bool> loadText(bool queue);
    // True when the bubble texts (panel boxes) are in hand, loading
    // them if need be; otherwise a toast says why not.
    QCoro::Task<bool> ensureBubbleTexts(QString label);
    QCoro::Task<bool> ensurePanels(QString label);
    ReaderOverlayItems pageOverlays(int page) const;
    void refreshOverlays();
    void setClearText(bool on);
    void setSmartSpeed(bool on);
    void highlightBubble(int page, int bubble);
    void showFindHit(int page, int bubble);
    double smartSpeedFactor();
    QList<ReaderFindHit> find(const QString& query) const;
    ReaderTagRequest tagRequest(int page, std::optional<QPointF> point) const;
    QCoro::Task<> tagTask(ReaderTagRequest request, QString name);
    QCoro::Task<> reportPageTask(int page, QString reason);
    QCoro::Task<bool> sendPanelFix(int page, QList<int> order);

    // Panel by panel (ReaderPanels) -------------------------------------
    ReaderPanels& panels() const { return *m_panels; }
    const std::optional<ReaderPanelState>& panel() const;
    const std::shared_ptr<ReaderPage>& panelPage() const;
    int panelShake() const;
    void setPanel(const ReaderPanelState& state);
    void startPanels();
    void showPanelState(const ReaderPanelState::Mode& mode, int page, int panel);
    Box panelZoomTarget() const;
    QString panelFocusKey() const;
    QString panelCaption() const;
    void panelOverlays();
    void panelStep(int delta);
    void panelClick(std::optional<QPointF> point, double fractionX);
    void leavePanels(bool showEnd, bool restore);
    void fixPanelOrderStart();
    void fixPanelFocus(int number);
    void fixPanelPick(int number);
    void commentOnPanel();
    void setSoundEffects(ReaderSoundEffects level);
    QCoro::Task<> submitPanelOrder(ReaderPanelState state);
    bool panelMode() const;
    // Leaves from a key or a change of reading mode: back on the tour's page
    // when `restore`, no end card.
    void leavePanels(bool restore);
    void leavePanel();
    // Opens one bubble of a page (index from 0) in bubble mode.
    bool openBubble(int pageIndex, int bubble);

    // A page's actions, its menu and what they run (ReaderPageActions).
    // Pages are numbered from 1; a point is in fractions of the page.
    ReaderPageActionsRunner& pageActionsRunner();
    void setActions(ReaderActionsPort* port, QObject* owner);
    QList<ReaderPageAction> pageActions(int page, std::optional<QPointF> point);
    QString menuHeading(int page) const;
    QString pageLink(int page) const;
    QString shareTitle(int page) const;
    void sharePicture(int page, Box region);
    void savePicture(int page, Box region);
    void savePageImage(int page);
    void sharePageLink(int page);
    // The page menu at the pointer (a right click on a page).
    void openPageMenu(int page, std::optional<QPointF> point);

    // Moving through the issue and between issues (ReaderNavigation).
    void setPaged(bool flag);
    void goToIndex(int index, bool animated);
    void turn(int delta, bool fromAutoTurn = false);
    void reachedEnd(bool byAuto);
    void openNext();
    void openPrevious();
    void backToComic();
    // Stops the reader and leaves it.
    void closeReader();
    void startCountdown(qint64 next);
    // Stops the countdown and closes the end card.
    void cancelCountdown();
    void askGoToPage();
    void goToPageEntered(const QString& text, int count);
    // The go-to-page sheet closed.
    void clearGoToPrompt();

    // The column's position, scroll steps and auto-scroll (ReaderAutoScroll).
    // The column reports its offset after every move; `adjusting` while it
    // moves itself (a relayout).
    void columnScrolled(bool adjusting);
    // The column has its first layout: a pending jump can be placed.
    void columnMetrics();
    void screenStep(int direction);
    void nudge(int direction);
    void columnPage(int direction);
    void startAuto();
    void stopAuto();
    void restartAutoTurn();
    void setSpeed(int level);
    void setSleep(int minutes);
    bool jumping() const;

    // Keys, clicks and the wheel (ReaderInput). Each answers true when it
    // consumed the event.
    bool keyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // Whether keyDown would take the key now, without acting on it (the
    // menus' shortcuts must not have it).
    bool claimsKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) const;
    void escape();
    void pointerPressed();
    void pointerMoved();
    void wheelScrolled(double deltaY, bool overColumn);
    void clickAt(double x, double y);
    bool bubbleAt(ReaderPage& page, QPointF point);

    // Switches of the reader's views (ReaderToggles.cpp).
    void toggleRail();
    void toggleSettings();
    void toggleSpreads(bool on);
    // Either or both; the width is kept within 480...2400.
    void setColumn(std::optional<int> width, std::optional<bool> fill);
    // +1 in, -1 out, 0 back.
    void zoomStep(int step);
    void setFindOpen(bool open);

    // Settings changed by hand (ReaderSettingChanges.cpp): each stores its key
    // and takes effect at once.
    void setFit(ReaderFit fit);
    void setBackground(ReaderBackground background);
    // Negative: no dimming.
    void setBrightness(double level);
    // Remembered for the open comic only; nothing without an issue.
    void setRightToLeft(bool on);
    void setRailBottom(bool bottom);
    // A setting the model reads when it needs it was stored: the views show it.
    void storedSettingChanged();

    std::shared_ptr<ReaderPage> page(int index) const;
    QSet<int> livePages() const;
    // A transient message through the shell (the toast signal).
    void showToast(const QString& text, bool isError);

    static const QString kUnreachable;
    static const QString kNoPages;

Q_SIGNALS:
    // By concern; a view follows what it shows. `changed` follows each of
    // them, for those outside the reader that want to hear of anything.
    // The issue, its pages and their pictures, the presentation.
    void pagesChanged();
    // Where the reader is: the current page, a pending jump, the panel tour.
    void positionChanged();
    // The bars, the rail, the panes, the end card, the prompts and sheets.
    void chromeChanged();
    // The reader's stored settings.
    void settingsChanged();
    // What the service adds to the pages: texts, extras, saved pages, marks.
    void featuresChanged();
    void changed();
    // A transient message for the shell to show; reader messages carry no action.
    void toast(const QString& text, bool isError);
    // The reader asks for full screen on or off.
    void fullScreenRequested(bool on);

private:
    void notify(ReaderChange change);
    template <class T> void publish(T& field, T value, ReaderChange change) {
        m_notices.publish(field, std::move(value), change);
    }

    static QCoro::Task<> openTask(QPointer<ReaderModel> self, quint64 ticket, qint64 id, qint64 page,
                                  qint64 bubble, bool refresh);
    static QCoro::Task<> markReadTask(QPointer<Api> api, qint64 id);
    std::unique_ptr<ReaderEvents> buildEvents(int role);

    ReaderServices m_services;
    ReaderNotices m_notices;
    Api* m_api;
    Downloads* m_downloads;
    QPointer<ImageCache> m_images;
    ReaderClock* m_clock;
    ScreenAwake* m_awake;
    std::unique_ptr<ScreenAwake> m_ownAwake;

    // Published.
    std::optional<ChapterPages> m_chapter;
    struct TitleHead {
        bool made = false;
        QString title, label, comicTitle;
        QString text;
    };
    mutable TitleHead m_titleHead;
    QList<std::shared_ptr<ReaderPage>> m_pages;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_paged = false;
    bool m_rtl = false;
    bool m_chrome = true;
    bool m_showRail = true;
    bool m_railBottom = false;
    bool m_showComments = false;
    bool m_settingsOpen = false;
    bool m_windowFull = false;
    bool m_pointerHidden = false;
    ReaderFit m_fit = ReaderFit::page;
    bool m_spreadsOn = true;
    ReaderBackground m_background = ReaderBackground::black;
    double m_brightness = -1.0;
    int m_look = 0;
    bool m_trim = false;
    int m_columnMax = 1100;
    bool m_columnFill = false;
    bool m_findOpen = false;

    // Plain.
    ReaderComments* m_comments;
    bool m_started = false;
    WeakPort<ReaderColumnPort> m_column;
    WeakPort<ReaderZoomPort> m_zoomView;
    WeakPort<ReaderZoomPort> m_panelZoomView;
    WeakPort<ReaderWindowPort> m_window;
    WeakPort<ReaderShellPort> m_shell;
    QSizeF m_stageSize{0, 0};
    bool m_overControls = false;
    quint64 m_token = 0;
    std::shared_ptr<Ahead> m_ahead; // an issue's reply asked for before the open
    quint64 m_pageSet = 0;
    qint64 m_lastInputMs = 0;
    bool m_marked = false;
    Requested m_requested;
    std::unique_ptr<ReaderEvents> m_columnEvents;
    std::unique_ptr<ReaderEvents> m_pagedEvents;
    std::unique_ptr<ReaderEvents> m_panelEvents;
    QMetaObject::Connection m_appState;

    ReaderPauses* m_pauses;           // child
    ReaderLoops* m_loops;             // child
    ReaderPictures* m_pictures;       // child
    ReaderNavigation* m_navigation;   // child
    ReaderAutoScroll* m_scroll;       // child
    ReaderInput* m_input;             // child
    ReaderServerFeatures* m_features; // child
    ReaderPanels* m_panels;           // child

    // Child, made when first asked for.
    ReaderPageActionsRunner* m_actions = nullptr;
};

} // namespace ludora
