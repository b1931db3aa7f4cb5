// ReaderModel's operations for the server-backed page features and panel
// by panel reading; the work is done by ReaderServerFeatures and ReaderPanels.
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPanels.h"
#include "reader/model/ReaderServerFeatures.h"

namespace ludora {

// Nothing here checks m_features, so it has to be set before any of these operations runs. The
// reference is to state the features own: copy the value if it must outlast a later setRecap.
const std::optional<ReaderRecap>& ReaderModel::recap() const {
    return m_features->recap();
}

const std::optional<ReaderTagRequest>& ReaderModel::tagging() const {
    return m_features->tagging();
}

const std::optional<ReaderPageRef>& ReaderModel::reportPage() const {
    return m_features->reportPage();
}

// Returned by value, unlike the getters above, so the caller's copy does not follow later changes.
std::optional<ReaderPageMarks::Highlight> ReaderModel::highlight() const {
    return m_features->highlight();
}

void ReaderModel::setRecap(std::optional<ReaderRecap> recap) {
    m_features->setRecap(std::move(recap));
}

void ReaderModel::setTagging(std::optional<ReaderTagRequest> request) {
    m_features->setTagging(std::move(request));
}

void ReaderModel::setReportPage(std::optional<ReaderPageRef> page) {
    m_features->setReportPage(page);
}

// Not a coroutine itself: the task made by the features is handed straight to the caller, who can
// await it. The same holds for the other task operations here, which is why they contain no
// co_await.
QCoro::Task<> ReaderModel::savePageTask(qint64 page) {
    return m_features->savePage(page);
}

QCoro::Task<> ReaderModel::loadRecapTask(bool quiet) {
    return m_features->loadRecap(quiet);
}

QCoro::Task<> ReaderModel::loadExtras() {
    return m_features->loadExtras();
}

QCoro::Task<bool> ReaderModel::loadText(bool queue) {
    return m_features->loadText(queue);
}

// The label is taken by value and moved on, so the task need not refer to a string of the
// caller's.
QCoro::Task<bool> ReaderModel::ensureBubbleTexts(QString label) {
    return m_features->ensureBubbleTexts(std::move(label));
}

QCoro::Task<bool> ReaderModel::ensurePanels(QString label) {
    return m_features->ensurePanels(std::move(label));
}

ReaderOverlayItems ReaderModel::pageOverlays(int page) const {
    return m_features->pageOverlays(page);
}

void ReaderModel::refreshOverlays() {
    m_features->refreshOverlays();
}

void ReaderModel::setClearText(bool on) {
    m_features->setClearText(on);
}

void ReaderModel::setSmartSpeed(bool on) {
    m_features->setSmartSpeed(on);
}

void ReaderModel::highlightBubble(int page, int bubble) {
    m_features->highlightBubble(page, bubble);
}

void ReaderModel::showFindHit(int page, int bubble) {
    m_features->showFindHit(page, bubble);
}

// Not const, unlike the other queries here, so it cannot be called through a const model.
double ReaderModel::smartSpeedFactor() {
    return m_features->smartSpeedFactor();
}

QList<ReaderFindHit> ReaderModel::find(const QString& query) const {
    return m_features->find(query);
}

ReaderTagRequest ReaderModel::tagRequest(int page, std::optional<QPointF> point) const {
    return m_features->tagRequest(page, point);
}

QCoro::Task<> ReaderModel::tagTask(ReaderTagRequest request, QString name) {
    return m_features->sendTag(std::move(request), std::move(name));
}

// The features overload this name: without arguments reportPage reads the sheet's field, with a
// page and a reason it returns the task that reports.
QCoro::Task<> ReaderModel::reportPageTask(int page, QString reason) {
    return m_features->reportPage(page, std::move(reason));
}

QCoro::Task<bool> ReaderModel::sendPanelFix(int page, QList<int> order) {
    return m_features->sendPanelFix(page, std::move(order));
}

// Panel by panel ---------------------------------------------------------

const std::optional<ReaderPanelState>& ReaderModel::panel() const {
    // An empty optional means that no panel tour is running; panelMode rests on this. Test it
    // before reading the state, and again after any call that may leave the tour.
    return m_panels->state();
}

const std::shared_ptr<ReaderPage>& ReaderModel::panelPage() const {
    return m_panels->page();
}

int ReaderModel::panelShake() const {
    return m_panels->shake();
}

void ReaderModel::setPanel(const ReaderPanelState& state) {
    m_panels->setState(state);
}

void ReaderModel::startPanels() {
    m_panels->start();
}

void ReaderModel::showPanelState(const ReaderPanelState::Mode& mode, int page, int panel) {
    m_panels->show(mode, page, panel);
}

Box ReaderModel::panelZoomTarget() const {
    return m_panels->zoomTarget();
}

QString ReaderModel::panelFocusKey() const {
    return m_panels->focusKey();
}

QString ReaderModel::panelCaption() const {
    return m_panels->caption();
}

void ReaderModel::panelOverlays() {
    m_panels->refreshMarks();
}

void ReaderModel::panelStep(int delta) {
    m_panels->step(delta);
}

// The point may be empty, but the horizontal fraction is always given. The panel bundle's click
// callback ends here, passing its x as fractionX.
void ReaderModel::panelClick(std::optional<QPointF> point, double fractionX) {
    m_panels->click(point, fractionX);
}

// The overloads differ only in the number of flags: leavePanels(true) restores the page without an
// end card, while leavePanels(true, false) asks for the end card and restores nothing.
void ReaderModel::leavePanels(bool showEnd, bool restore) {
    m_panels->leave(showEnd, restore);
}

void ReaderModel::leavePanels(bool restore) {
    m_panels->leave(false, restore);
}

// Leaves with neither end card nor return to the tour's page, then drops the panels' work. The
// other ways of leaving do not call dropWork from here, so use this one when that work must end
// too.
void ReaderModel::leavePanel() {
    leavePanels(false, false);
    m_panels->dropWork();
}

quint64 ReaderModel::panelToken() const {
    return m_panels->token();
}

// Derived from the state rather than kept as a flag, so the two cannot disagree.
bool ReaderModel::panelMode() const {
    return m_panels->state().has_value();
}

// The page is an index from 0 here, whereas the page actions count from 1: page 3 of the issue is
// passed as 2.
bool ReaderModel::openBubble(int pageIndex, int bubble) {
    return m_panels->openBubble(pageIndex, bubble);
}

void ReaderModel::fixPanelOrderStart() {
    m_panels->startFix();
}

void ReaderModel::fixPanelFocus(int number) {
    m_panels->focusFix(number);
}

void ReaderModel::fixPanelPick(int number) {
    m_panels->pickFix(number);
}

void ReaderModel::commentOnPanel() {
    m_panels->commentOnPanel();
}

void ReaderModel::setSoundEffects(ReaderSoundEffects level) {
    m_panels->setSoundEffects(level);
}

// Takes the state by value and moves it on, so the submission works on its own copy even if the
// tour moves on or is left meanwhile.
QCoro::Task<> ReaderModel::submitPanelOrder(ReaderPanelState state) {
    return m_panels->submitOrder(std::move(state));
}

} // namespace ludora
