/*
 * Holds the state of the open reader and passes the work on to helpers it creates for position,
 * pictures, auto-scroll, input, repeating loops and server features. Changes come back through
 * notify(), which turns a ReaderChange into signals. start() arms the loops and may open an issue;
 * stop() saves the position and ends them. Both stop() and the destructor raise m_token, by which
 * older work learns that it is no longer wanted. Page indexes count from 0, while the page numbers
 * shown and recorded count from 1.
 */
#include "reader/model/ReaderModel.h"

#include "platform/ScreenAwake.h"
#include "reader/model/ReaderAutoScroll.h"
#include "reader/model/ReaderInput.h"
#include "reader/model/ReaderLoops.h"
#include "reader/model/ReaderPanels.h"
#include "reader/model/ReaderPictures.h"
#include "reader/model/ReaderServerFeatures.h"
#include "service/Api.h"
#include "service/Downloads.h"
#include "service/ImageCache.h"
#include "service/JsonReaders.h"
#include "service/LocalHistory.h"
#include "service/TextFunctions.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
const QString kKeepAwakeReason = u"Reading a comic"_s;
} // namespace

// A service left null falls back to the shared one. Navigation and auto-scroll need each other, so
// the navigation gets a lambda that reads m_scroll only when called; it must not run before
// m_scroll is set.
ReaderModel::ReaderModel(ReaderServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)), m_notices{[this](ReaderChange change) { notify(change); }},
      m_api(m_services.api ? m_services.api : &Api::shared()),
      m_downloads(m_services.downloads ? m_services.downloads : &Downloads::shared()),
      m_images(m_services.images ? m_services.images : &ImageCache::shared()),
      m_clock(m_services.clock ? m_services.clock : &ReaderClock::system()), m_awake(m_services.awake),
      m_comments(new ReaderComments(*m_api, this)), m_pauses(new ReaderPauses(*m_clock, this)),
      m_loops(new ReaderLoops(*this)), m_pictures(new ReaderPictures(*this, *m_pauses, m_notices)),
      m_navigation(
          new ReaderNavigation(*this, m_notices, [this](qint64 settleMs) { m_scroll->beginJump(settleMs); })),
      m_scroll(new ReaderAutoScroll(*this, *m_navigation, m_notices)),
      m_input(new ReaderInput(*this, *m_navigation)),
      m_features(new ReaderServerFeatures(*this, m_notices, m_services.needsSignIn)),
      m_panels(new ReaderPanels(*this, m_notices, m_services.thump)) {
    if (!m_awake) {
        m_ownAwake = std::make_unique<DesktopScreenAwake>();
        m_awake = m_ownAwake.get();
    }
    const ReaderSettings::Values v = ReaderSettings::load();
    m_showRail = v.showRail;
    m_railBottom = v.railBottom;
    m_showComments = v.showComments;
    m_fit = v.fit;
    m_spreadsOn = v.spreadsOn;
    m_background = v.background;
    m_brightness = v.brightness;
    m_look = v.look;
    m_trim = v.trim;
    m_columnMax = v.columnMax;
    m_columnFill = v.columnFill;
    m_lastInputMs = m_clock->monotonicMs();
}

ReaderModel::~ReaderModel() {
    // The parts go first, while every field they look at is still here; what
    // still waits learns it is no longer wanted.
    ++m_token;
    // The order follows what each part was given: the input and the auto-scroll got the navigation
    // and go before it, and the pictures got m_pauses, which goes after them. m_comments is left
    // to QObject's deletion of its children.
    delete m_panels;
    delete m_features;
    m_pictures->openGate();
    delete m_pictures;
    delete m_input;
    delete m_scroll;
    delete m_navigation;
    delete m_loops;
    delete m_pauses;
    if (m_started && m_awake)
        m_awake->release();
}

ImageCache* ReaderModel::images() const {
    return m_images;
}

int ReaderModel::current() const {
    return m_navigation->current();
}

const QList<QList<int>>& ReaderModel::spreads() const {
    return m_navigation->spreads();
}

std::optional<int> ReaderModel::pendingJump() const {
    return m_navigation->pendingJump();
}

bool ReaderModel::endCard() const {
    return m_navigation->endCard();
}

bool ReaderModel::endShown() const {
    return m_navigation->endShown();
}

const QString& ReaderModel::peekCover() const {
    return m_navigation->peekCover();
}

void ReaderModel::peekNext() {
    m_navigation->peekNext();
}

int ReaderModel::countdown() const {
    return m_navigation->countdown();
}

bool ReaderModel::autoScroll() const {
    return m_scroll->running();
}

int ReaderModel::speed() const {
    return m_scroll->speed();
}

double ReaderModel::lastOffset() const {
    return m_scroll->lastOffset();
}

const QSet<qint64>& ReaderModel::saved() const {
    return m_features->saved();
}

const std::optional<PageText>& ReaderModel::text() const {
    return m_features->text();
}

const std::optional<ReaderExtras>& ReaderModel::extras() const {
    return m_features->extras();
}

double ReaderModel::estimate() const {
    return m_pictures->estimate();
}

ReaderPageDecoder& ReaderModel::decoder() const {
    return m_pictures->decoder();
}

// Gives null for an index out of range, which requestPages() relies on to skip it.
std::shared_ptr<ReaderPage> ReaderModel::page(int index) const {
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

QSet<int> ReaderModel::livePages() const {
    const ReaderColumnPort* port = column();
    return port && !m_paged ? port->livePages() : QSet<int>();
}

// Derived values ---------------------------------------------------------

QString ReaderModel::title() const {
    if (!m_chapter)
        return m_loading ? u"Opening…"_s : QString();
    const ChapterPages& c = *m_chapter;
    // The issue's part is the same on every page; worked out once per issue
    // (its title test compiles patterns), not on every turn.
    TitleHead& head = m_titleHead;
    // All three source texts are compared, so a title that changes within the same issue rebuilds
    // the head too.
    if (!head.made || head.title != c.title || head.label != c.label || head.comicTitle != c.comicTitle) {
        head = {true, c.title, c.label, c.comicTitle, {}};
        // The service's label and title keep their own direction in our line.
        const bool titleFirst = c.label.isEmpty() || u"Issue "_s + c.label == c.title;
        // Label "5" with the title "The Fall" gives "Issue 5 · The Fall" if the title counts as
        // informative; a title of just "Issue 5" is not repeated. Without a label the title stands
        // alone.
        head.text = c.label.isEmpty() ? bidiIsolated(c.title) : u"Issue "_s + bidiIsolated(c.label);
        if (issueTitleIsInformative(c.title, c.label, c.comicTitle) && !titleFirst)
            head.text += u" · "_s + bidiIsolated(c.title);
    }
    QString text = head.text;
    if (!m_pages.isEmpty())
        text += u" · "_s + positionText();
    if (c.downloaded)
        text += u" · Downloaded"_s;
    if (saved().contains(current() + 1))
        text += u" · ★ saved"_s;
    return text;
}

QString ReaderModel::positionText() const {
    if (m_pages.isEmpty())
        return {};
    const QString count = QString::number(m_pages.size());
    if (m_paged) {
        // value() gives an empty list for a spread that is not there, and the text falls back to
        // the single page. Indexes 3 and 4 out of 20 pages read "pages 4–5 of 20".
        const QList<int> spread = spreads().value(spreadContaining(current()));
        if (spread.size() == 2)
            return u"pages "_s + QString::number(spread[0] + 1) + u"–"_s + QString::number(spread[1] + 1) +
                   u" of "_s + count;
    }
    return u"page "_s + QString::number(current() + 1) + u" of "_s + count;
}

QString ReaderModel::pageLabel() const {
    if (m_pages.isEmpty())
        return u"– / –"_s;
    QString first = QString::number(current() + 1);
    if (m_paged) {
        const QList<int> spread = spreads().value(spreadContaining(current()));
        if (spread.size() == 2)
            first = QString::number(spread[0] + 1) + u"–"_s + QString::number(spread[1] + 1);
    }
    return first + u" / "_s + QString::number(m_pages.size());
}

// A downloaded issue has none of these features whatever the flags say, and a missing flag counts
// as off.
bool ReaderModel::hasFeature(const QString& flag) const {
    return m_chapter && !m_chapter->downloaded && jsonBool(m_api->flags(), flag, false);
}

bool ReaderModel::hasPageText() const {
    return hasFeature(u"page_text"_s);
}

bool ReaderModel::hasCommunity() const {
    return hasFeature(u"community"_s);
}

bool ReaderModel::hasPageReports() const {
    return hasFeature(u"page_reports"_s);
}

bool ReaderModel::canSavePages() const {
    return m_api->user() && jsonBool(m_api->flags(), u"saved_pages"_s, false) && m_chapter &&
           !m_chapter->downloaded;
}

bool ReaderModel::commentsEnabled() const {
    if (!m_chapter || m_chapter->downloaded)
        return false;
    // The issue's own setting wins; without one the flag decides, and without a flag comments are
    // on.
    return m_chapter->commentsEnabled.value_or(jsonBool(m_api->flags(), u"comments"_s, true));
}

// Two pages side by side need a stage at least 1000 wide and wider than it is high: 1200 by 800
// qualifies, 1000 by 1000 does not. An issue of one or two pages stays single.
bool ReaderModel::spreadsShown() const {
    return m_paged && m_spreadsOn && m_stageSize.width() >= 1000 &&
           m_stageSize.width() > m_stageSize.height() && m_pages.size() > 2;
}

int ReaderModel::spreadContaining(int index) const {
    return m_navigation->spreadContaining(index);
}

// A negative brightness means no dimming. Otherwise 0.6 gives 0.4, and 0 stops at 0.85 instead of
// going fully dark.
double ReaderModel::dimAmount() const {
    if (m_brightness < 0)
        return 0;
    return std::clamp(1 - m_brightness, 0.0, 0.85);
}

// The available width is rounded down and counts as at least 240. With 900.7 available and a limit
// of 800 the column is 800 wide, or 900 when it fills the width.
double ReaderModel::columnWidth(double available) const {
    const double w = std::max(std::floor(available), 240.0);
    return m_columnFill ? w : std::min(double(m_columnMax), w);
}

// The picture width in device pixels, kept between 800 and 2400. At ratio 2, a stage 1400 wide
// showing spreads gives 700 * 2 = 1400, while a column 1300 wide comes to 2600 and gets 2400.
int ReaderModel::imageWidth() const {
    double points = 0;
    if (m_paged) {
        points = std::max(m_stageSize.width(), 320.0);
        if (spreadsShown())
            points /= 2;
    } else {
        const ReaderColumnPort* port = column();
        points = columnWidth(port ? port->viewWidth() : m_stageSize.width());
    }
    double scale = 2;
    if (const ReaderWindowPort* w = window())
        scale = w->devicePixelRatio();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        scale = screen->devicePixelRatio();
    return int(std::clamp(points * scale, 800.0, 2400.0));
}

// Look 2 with trimming gives "2|true", so changing either setting changes the key.
QString ReaderModel::lookKey(int look, bool trim) {
    return QString::number(look) + u'|' + (trim ? u"true"_s : u"false"_s);
}

QString ReaderModel::lookKey() const {
    return lookKey(ReaderSettings::look(), ReaderSettings::trim());
}

// Starting and stopping --------------------------------------------------

void ReaderModel::start(const ReaderRequest& request) {
    if (m_started)
        return;
    // Must come before setKeepScreenOn(), which takes a hold only for a started reader.
    m_started = true;
    m_windowFull = window() && window()->isFullScreen();
    setKeepScreenOn(ReaderSettings::keepScreenOn());
    m_loops->start();
    if (qGuiApp) {
        m_appState = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                             [this](Qt::ApplicationState state) {
                                 if (state != Qt::ApplicationActive)
                                     applicationDeactivated();
                             });
    }
    m_lastInputMs = m_clock->monotonicMs();
    if (request.chapter >= 1)
        open(request.chapter, request.page, request.bubble, false);
}

void ReaderModel::stop() {
    if (!m_started)
        return;
    m_started = false;
    stopAuto();
    // Saved directly, because m_loops->stop() below drops a save that is still waiting out its
    // delay.
    recordProgress();
    // Raised before the waits are cancelled and the gate opens, so that work resuming there
    // already finds its token out of date.
    ++m_token;
    m_panels->dropWork();
    m_loops->stop();
    m_pauses->cancelAll(); // the waits of older work end now, and find it unwanted
    m_pictures->openGate();
    disconnect(m_appState);
    m_pictures->reconsider(); // decodes of the old token are dropped
    if (m_awake)
        m_awake->release();
    revealPointer();
}

// Before start() this releases even when asked to hold; start() then applies the stored setting.
void ReaderModel::setKeepScreenOn(bool on) {
    if (!m_awake)
        return;
    if (on && m_started) {
        if (!m_awake->held()) // one hold at a time
            m_awake->hold(kKeepAwakeReason);
    } else
        m_awake->release();
}

bool ReaderModel::applicationActive() const {
    if (m_services.applicationActive)
        return m_services.applicationActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Saves at once, without the delay of scheduleSave().
void ReaderModel::applicationDeactivated() {
    recordProgress();
}

// Position ---------------------------------------------------------------

void ReaderModel::setCurrent(int index, bool force) {
    if (m_pages.isEmpty())
        return;
    index = std::clamp(index, 0, int(m_pages.size()) - 1);
    // Landing on the same page again still asks for its pictures but schedules no save; force
    // takes the full path. The index is already clamped here, so 25 in an issue of 20 pages counts
    // as 19.
    if (index == current() && !force) {
        requestImages(index);
        return;
    }
    // Haptic feedback has no counterpart on this desktop.
    m_navigation->setCurrent(index);
    requestImages(index);
    scheduleSave();
}

// Each call replaces the timer of the one before, so a quick run of page turns ends in one save,
// kSaveDelayMs after the last.
void ReaderModel::scheduleSave() {
    m_loops->scheduleSave();
}

void ReaderModel::recordProgress() {
    if (!m_chapter || m_pages.isEmpty())
        return;
    const qint64 pageNumber = current() + 1;
    // Also sends it on (or queues it while the service is out of reach).
    LocalHistory::recordProgress(*m_chapter, pageNumber, *m_api);
}

// Bars and window --------------------------------------------------------

void ReaderModel::noteActivity() {
    m_lastInputMs = m_clock->monotonicMs();
    // Auto-scroll is held from the same moment; showChrome() restarts the idle time without this.
    m_scroll->holdFor(m_lastInputMs);
}

void ReaderModel::showChrome() {
    m_lastInputMs = m_clock->monotonicMs();
    publish(m_chrome, true, ReaderChange::chrome);
}

void ReaderModel::setChrome(bool show) {
    if (show)
        m_lastInputMs = m_clock->monotonicMs();
    publish(m_chrome, show, ReaderChange::chrome);
}

void ReaderModel::setOverControls(bool over) {
    m_overControls = over;
}

void ReaderModel::setSettingsOpen(bool open) {
    publish(m_settingsOpen, open, ReaderChange::chrome);
}

void ReaderModel::hideChromeIfIdle() {
    if (!m_chrome || !m_chapter || m_overControls || endCard() || m_settingsOpen)
        return;
    // ReaderLoops asks every 500 ms, so the bars go at the first tick more than 3000 ms after the
    // last input, about 3.5 seconds at the latest.
    if (m_clock->monotonicMs() - m_lastInputMs <= ReaderLoops::kBarsIdleMs)
        return;
    publish(m_chrome, false, ReaderChange::chrome);
    // The pointer is hidden only in full screen, and together with the bars.
    if (m_windowFull)
        publish(m_pointerHidden, true, ReaderChange::chrome);
}

void ReaderModel::revealPointer() {
    publish(m_pointerHidden, false, ReaderChange::chrome);
}

// A listener to the signal may switch the window itself, so the port is called only if the window
// is still in its old state. m_windowFull is not touched here; windowFullScreenChanged() sets it.
void ReaderModel::toggleFullScreen() {
    ReaderWindowPort* w = window();
    const bool wanted = w ? !w->isFullScreen() : true;
    Q_EMIT fullScreenRequested(wanted);
    if (w && w->isFullScreen() != wanted)
        w->setFullScreen(wanted);
}

void ReaderModel::windowFullScreenChanged(bool full) {
    publish(m_windowFull, full, ReaderChange::chrome);
    if (!full) {
        revealPointer();
        showChrome();
    }
}

// The specific signal goes out first and changed() follows for every kind, so a listener that
// needs no distinction can connect to changed() alone.
void ReaderModel::notify(ReaderChange change) {
    switch (change) {
    case ReaderChange::pages:
        Q_EMIT pagesChanged();
        break;
    case ReaderChange::position:
        Q_EMIT positionChanged();
        break;
    case ReaderChange::chrome:
        Q_EMIT chromeChanged();
        break;
    case ReaderChange::settings:
        Q_EMIT settingsChanged();
        break;
    case ReaderChange::features:
        Q_EMIT featuresChanged();
        break;
    }
    Q_EMIT changed();
}

void ReaderModel::showToast(const QString& text, bool isError) {
    Q_EMIT toast(text, isError);
}

// Pictures ---------------------------------------------------------------

void ReaderModel::requestImages(int index) {
    m_pictures->requestImages(index);
}

void ReaderModel::requestImage(const std::shared_ptr<ReaderPage>& page) {
    if (page)
        m_pictures->requestImage(page);
}

void ReaderModel::requestPages(const QList<int>& indexes) {
    for (int i : indexes)
        if (auto p = page(i))
            m_pictures->requestImage(p);
}

void ReaderModel::rerenderPages() {
    // The stored settings are copied before the signals go out, so listeners already read the new
    // look and trim.
    m_look = ReaderSettings::look();
    m_trim = ReaderSettings::trim();
    m_pictures->rerender();
    notify(ReaderChange::pages);
    notify(ReaderChange::settings);
}

} // namespace ludora
