/*
 * Runs reading with the view zoomed onto one panel at a time, along with the bubble and fix modes
 * that share its state. A step or click gets its outcome from ReaderPanelGeometry and publishes a
 * new state; preparePage then fetches the page's large picture if it isn't at hand, and
 * refreshMarks redoes outlines and shaking. Loads are coroutines that can finish after the reader
 * has moved on, so each carries the m_work number it began with and gives up once that has
 * changed. An empty m_state means the view is closed: steps, clicks and leaving then do nothing.
 */
#include "reader/model/ReaderPanels.h"

#include "platform/ThumpSound.h"
#include "reader/model/ReaderLog.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPanelGeometry.h"
#include "reader/model/ReaderServerFeatures.h"
#include "reader/model/ReaderSettings.h"
#include "service/ImageCache.h"
#include "service/PageImages.h"
#include "service/Prefs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

using Kind = ReaderPanelState::Mode::Kind;
namespace Geometry = ReaderPanelGeometry;

const QString ReaderPanels::kDidNotLoad = u"This page didn’t load."_s;

namespace {

bool isWebAddress(const QString& address) {
    const QString scheme = QUrl(address).scheme();
    return scheme == u"http"_s || scheme == u"https"_s;
}

// The pointer leads into the model's own optional, so use it within one call and don't keep it
// across a co_await.
const PageText* textOf(const ReaderModel& model) {
    return model.text() ? &*model.text() : nullptr;
}

} // namespace

ReaderPanels::ReaderPanels(ReaderModel& model, ReaderNotices notices, std::function<void()> thump)
    : QObject(&model), m_model(model), m_notices(std::move(notices)), m_thump(std::move(thump)) {}

ReaderPanels::~ReaderPanels() = default;

// The larger stage side in device pixels, clamped: 1000 by 700 at scale 2 gives 2000, 400 by 300
// at scale 1 is raised to 1200, and 2000 by 1500 at scale 2 is cut from 4000 to 3200.
int ReaderPanels::pictureSize(double stageWidth, double stageHeight, double scale) {
    const double side = std::max(stageWidth, stageHeight) * scale;
    return int(std::clamp(side, double(kMinPicture), double(kMaxPicture)));
}

// Changes of m_state go through here so that they are announced; assigning the member directly
// would leave listeners unaware.
void ReaderPanels::publishState(std::optional<ReaderPanelState> state) {
    m_notices.publish(m_state, std::move(state), ReaderChange::position);
}

// Replaces only a state that exists, so a late call can't reopen a view that was left.
void ReaderPanels::setState(ReaderPanelState state) {
    if (m_state)
        publishState(std::move(state));
}

void ReaderPanels::start() {
    ReaderModel& m = m_model;
    if (m.chapter() && m.hasPageText() && !m.pages().isEmpty()) {
        m.stopAuto();
        int index = m.current();
        // In paged reading the tour begins at the first page of the spread shown, even when the
        // second one is current.
        if (m.paged() && !m.spreads().isEmpty()) {
            const QList<int>& spread = m.spreads()[m.spreadContaining(m.current())];
            if (!spread.isEmpty())
                index = spread.first();
        }
        startTask(QPointer<ReaderPanels>(this), m.token(), index);
        return;
    }
    if (m.chapter() && m.chapter()->downloaded)
        m.showToast(u"Panel by panel needs an internet connection (it isn’t saved with downloads)."_s, false);
}

// Static with a QPointer, because the object may be destroyed while ensurePanels is awaited.
QCoro::Task<> ReaderPanels::startTask(QPointer<ReaderPanels> self, quint64 token, int index) {
    const bool ok = co_await self->m_model.ensurePanels(u"Panels"_s);
    // Another issue meanwhile: its panels are not the ones checked.
    if (!self || !ok || self->m_model.token() != token)
        co_return;
    self->show(ReaderPanelState::Mode::panels(), index + 1, 0);
}

void ReaderPanels::show(ReaderPanelState::Mode mode, int page, int panel) {
    ReaderModel& m = m_model;
    if (page < 1 || page > m.pages().size())
        return;
    // Published before preparePage, since loadTask discards its picture when there is no state.
    publishState(ReaderPanelState{std::move(mode), page, panel, {}, {}});
    m.setSettingsOpen(false);
    if (m.chrome())
        m.setChrome(false);
    preparePage(page);
    refreshMarks();
}

void ReaderPanels::preparePage(int page) {
    ReaderModel& m = m_model;
    // Steps between panels of one page end here and cost no new load.
    if (m_page && m_page->index() == page - 1 && m_page->hasImage())
        return;
    // The new number turns away any earlier load, and the old picture goes at once so that it
    // isn't shown with the new page's boxes.
    const quint64 token = ++m_work;
    m_page.reset();
    m_loading = true;
    m_notices.changed(ReaderChange::pages);
    double scale = 2;
    if (const ReaderWindowPort* w = m.window())
        scale = w->devicePixelRatio();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        scale = screen->devicePixelRatio();
    const int size = pictureSize(m.stageSize().width(), m.stageSize().height(), scale);
    loadTask(QPointer<ReaderPanels>(this), m.page(page - 1), size, ReaderSettings::look(), token);
}

QCoro::Task<> ReaderPanels::loadTask(QPointer<ReaderPanels> self, std::shared_ptr<ReaderPage> source,
                                     int size, int look, quint64 token) {
    // Stays empty for a missing page, an address that isn't http or https, or a failed fetch; all
    // of these end in the same note below.
    std::optional<PageImages::Result> result;
    if (source && isWebAddress(source->url())) {
        QPointer<ImageCache> images = self->m_model.images();
        QString file;
        try {
            if (images)
                file = co_await images->file(source->url());
        } catch (...) {
            file.clear();
        }
        // A load overtaken during the fetch skips the decoding. The width follows from the aspect,
        // height over width: size 2400 with aspect 1.5 gives 1600 wide and 2400 high, while a wide
        // page of aspect 0.7 gets width 2400.
        if (self && self->m_work == token && !file.isEmpty()) {
            // The size bounds the picture's larger side.
            const int width =
                std::max(PageImages::kMinLoadWidth, int(size / std::max(1.0, source->aspect())));
            result = co_await PageImages::load(file, width, look, false);
        }
    }
    if (!self || self->m_work != token)
        co_return; // moved on or left meanwhile
    // Cleared only after the token check, because otherwise the flag may belong to a newer load.
    self->m_loading = false;
    if (!self->m_state)
        co_return;
    if (!result || result->image.isNull()) {
        qCWarning(lcReader).noquote()
            << "panel picture of page" << (source ? source->index() + 1 : 0) << "did not load";
        ReaderPanelState state = *self->m_state;
        state.note = kDidNotLoad;
        self->publishState(state);
        co_return;
    }
    // A page object of its own, so that the large picture and the fix outlines leave the model's
    // page alone. Its crop is the whole page, which the panel boxes are fractions of.
    auto page = std::make_shared<ReaderPage>(source->index(), source->url(), source->thumb());
    page->setImage(result->image);
    page->setAspect(result->aspect);
    page->setKnown(true);
    page->crop = Box::wholePage();
    self->m_page = page;
    ++self->m_made;
    self->m_notices.changed(ReaderChange::pages);
    self->refreshMarks();
}

Box ReaderPanels::zoomTarget() const {
    return Geometry::zoomTarget(m_state ? &*m_state : nullptr, textOf(m_model));
}

// Without a picture the index is -1, so the key changes again when the picture arrives: for page 5
// it goes from -1 to 4.
QString ReaderPanels::focusKey() const {
    return Geometry::focusKey(m_state ? &*m_state : nullptr, m_page ? m_page->index() : -1);
}

QString ReaderPanels::caption() const {
    return Geometry::caption(m_state ? &*m_state : nullptr, m_page != nullptr, int(m_model.pages().size()),
                             textOf(m_model));
}

// Runs after a change of state and again when a picture arrives, since a page still loading has
// nothing to carry marks. Outside fix mode fixMarks gives none, which clears old outlines.
void ReaderPanels::refreshMarks() {
    if (!m_state)
        return;
    if (m_page)
        m_page->setOverlays(Geometry::fixMarks(*m_state, textOf(m_model)));
    if (m_state->is(Kind::panels))
        shakeForSoundEffects();
}

void ReaderPanels::shakeForSoundEffects() {
    const ReaderSoundEffects level = ReaderSettings::soundEffects();
    if (level == ReaderSoundEffects::off || !m_state || !m_model.text())
        return;
    const int amount = Geometry::shakeAmount(*m_state, textOf(m_model));
    if (amount == 0)
        return;
    // The counter only grows, so two equal shakes in a row are still two changes: 3 becomes 5,
    // then 7.
    m_notices.publish(m_shake, m_shake + amount, ReaderChange::position);
    if (level == ReaderSoundEffects::shakeAndThump)
        thump();
}

void ReaderPanels::thump() {
    if (m_thump)
        m_thump();
    else
        playThump();
}

void ReaderPanels::step(int delta) {
    if (!m_state)
        return;
    ReaderPanelState state = *m_state;
    const Geometry::Step next = Geometry::step(state, textOf(m_model), int(m_model.pages().size()), delta);
    if (state.is(Kind::panels))
        state.note.clear();
    switch (next.kind) {
    case Geometry::Step::Kind::none:
        // Published although the position stays, because the note may just have been cleared.
        publishState(state);
        return;
    case Geometry::Step::Kind::leave:
        // Only a tour that runs out of panels shows the end; a step that closes another mode
        // doesn't.
        leave(state.is(Kind::panels), true);
        return;
    case Geometry::Step::Kind::within:
        state.panel = next.panel;
        publishState(state);
        // After a picture that failed, a step is also the way to try again.
        if (!m_page && !m_loading)
            preparePage(state.page);
        refreshMarks();
        return;
    case Geometry::Step::Kind::page:
        state.page = next.page;
        state.panel = next.panel;
        publishState(state);
        preparePage(state.page);
        refreshMarks();
        return;
    }
}

void ReaderPanels::click(std::optional<QPointF> point, double fractionX) {
    if (!m_state)
        return;
    m_model.noteActivity();
    switch (m_state->mode.kind) {
    case Kind::panels:
        // With the limit at 0.33, a click at 0.2 steps back and one at 0.33 or 0.8 steps forward.
        step(fractionX < Geometry::kBackZone ? -1 : 1);
        return;
    case Kind::fix: {
        const auto picked = Geometry::fixClick(Geometry::listedBoxes(textOf(m_model), m_state->page),
                                               m_state->fixOrder, point);
        if (!picked)
            return;
        ReaderPanelState state = *m_state;
        state.fixOrder = *picked;
        publishState(state);
        refreshMarks();
        return;
    }
    case Kind::bubble:
        // Restoring moves nothing here, as leave takes a target page only from panels mode.
        leave(false, true);
        return;
    }
}

void ReaderPanels::focusFix(int number) {
    if (!m_state || !m_state->is(Kind::fix) || m_state->fixFocus == number)
        return;
    ReaderPanelState state = *m_state;
    state.fixFocus = number;
    publishState(state);
    refreshMarks();
}

void ReaderPanels::pickFix(int number) {
    if (!m_state || !m_state->is(Kind::fix))
        return;
    const QList<Box> boxes = Geometry::listedBoxes(textOf(m_model), m_state->page);
    // Keeps each number in the order once: with four boxes and picks 2, 1, number 3 is added,
    // while 2 and 5 are ignored.
    if (number < 1 || number > boxes.size() || m_state->fixOrder.contains(number))
        return;
    m_model.noteActivity();
    ReaderPanelState state = *m_state;
    state.fixOrder.append(number);
    publishState(state);
    refreshMarks();
}

void ReaderPanels::leave(bool showEnd, bool restore) {
    if (!m_state)
        return;
    ReaderModel& m = m_model;
    // Makes a load under way give up. That load then returns before it clears m_loading, so the
    // flag is reset below.
    ++m_work;
    std::optional<int> target;
    // Read before the state is emptied; page 7 of the state is index 6 of the model.
    if (m_state->is(Kind::panels))
        target = m_state->page - 1;
    m_page.reset();
    m_loading = false;
    m.setPanelZoomView(nullptr, nullptr);
    publishState(std::nullopt);
    if (restore && target && *target != m.current())
        m.goToIndex(*target, false); // without animation: the reader is simply there
    if (showEnd)
        finish(true);
}

void ReaderPanels::finish(bool showEnd) {
    if (showEnd)
        m_model.reachedEnd(false);
}

void ReaderPanels::startFix() {
    if (!m_state)
        return;
    // Counts listed boxes, not tour boxes: a page that lists none is toured as one panel but has
    // no order to fix.
    if (Geometry::listedBoxes(textOf(m_model), m_state->page).size() > 1) {
        ReaderPanelState state = *m_state;
        state.mode = ReaderPanelState::Mode::fix();
        state.fixOrder.clear();
        state.fixFocus = 0;
        state.note.clear();
        publishState(state);
        refreshMarks();
        return;
    }
    m_model.showToast(u"This page has only one panel."_s, false);
}

void ReaderPanels::commentOnPanel() {
    if (!m_state)
        return;
    const bool listed = !Geometry::listedBoxes(textOf(m_model), m_state->page).isEmpty();
    // Numbered from 1, so index 2 is sent as 3; 0 when the view isn't on a listed panel.
    const int panel = m_state->is(Kind::panels) && listed ? m_state->panel + 1 : 0;
    if (!m_model.chapter())
        return;
    m_model.toggleComments(true);
    m_model.comments().show(m_state->page, panel);
}

void ReaderPanels::setSoundEffects(ReaderSoundEffects level) {
    ReaderSettings::store(ReaderSettings::kSfx, int(level));
    m_notices.changed(ReaderChange::settings);
    // Gives a sample of the new level at once, whether or not the current panel has sound effects.
    if (level != ReaderSoundEffects::off)
        m_notices.publish(m_shake, m_shake + 2, ReaderChange::position);
    if (level == ReaderSoundEffects::shakeAndThump)
        thump();
}

QCoro::Task<> ReaderPanels::submitOrder(ReaderPanelState state) {
    QPointer<ReaderPanels> self(this);
    const bool ok = co_await m_model.sendPanelFix(state.page, state.fixOrder);
    // After a failed send fix mode stays as it is, picks included. A view left meanwhile stays
    // closed, because the state of now is changed and not the one sent.
    if (!self || !ok || !self->m_state)
        co_return;
    ReaderPanelState next = *self->m_state;
    next.mode = ReaderPanelState::Mode::panels();
    next.panel = 0;
    next.fixOrder.clear();
    next.fixFocus = 0;
    self->publishState(next);
    self->refreshMarks();
}

bool ReaderPanels::openBubble(int pageIndex, int bubble) {
    const std::optional<PageText>& text = m_model.text();
    if (!text)
        return false;
    // The text keys its pages from 1, so pageIndex 4 reads entry 5. A page without an entry yields
    // an empty list, and every bubble index is then refused.
    const int number = pageIndex + 1;
    const QList<Bubble> bubbles = text->pages.value(number);
    if (bubble < 0 || bubble >= bubbles.size() || !bubbles[bubble].box)
        return false;
    show(ReaderPanelState::Mode::onBubble(bubbles[bubble]), number, 0);
    return true;
}

} // namespace ludora
