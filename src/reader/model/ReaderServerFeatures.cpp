/*
 * Sends the open issue's requests to the service and keeps what comes back: saved pages, recap,
 * extras, dialogue text. Every request goes through ask(), which logs a failure and hands the
 * reply to the caller. The open issue can change during a wait, so the loads note its id before
 * asking and drop a reply that comes back under another id. Text, extras, the highlight and the
 * clear-text setting together make the marks over the pages, and refreshOverlays() hands the pages
 * new marks once one of them has changed. The text also feeds find and the auto-scroll factor,
 * which is why it is replaced through setText().
 */
#include "reader/model/ReaderServerFeatures.h"

#include "reader/model/ReaderLog.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderPanelGeometry.h"
#include "reader/model/ReaderSettings.h"
#include "service/Api.h"
#include "service/JsonReaders.h"
#include "service/OwnedCall.h"
#include "service/PrefsWatch.h"
#include "service/ServiceActions.h"

#include <QJsonArray>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Ids and page numbers travel as plain decimal text; QString::number() adds no group separators
// and ignores the locale.
QString idText(qint64 id) {
    return QString::number(id);
}

// One call of this part, its failure logged by the ids only (a tag's name or
// a report's reason is the user's text).
QCoro::Task<OwnedReply> ask(QObject* owner, Api* api, QString action, Params params) {
    // Both ids are copied out first because params is moved into the call below and can't be read
    // afterwards for the log line.
    const QString issue = params.value(u"chapter_id"_s);
    const QString page = params.value(u"page_no"_s);
    OwnedReply answer = co_await ownedCall(owner, api, action, std::move(params));
    if (answer.error)
        qCWarning(lcReader).noquote()
            << action << "for issue" << issue << "page" << page << "failed:" << failureKind(*answer.error);
    co_return answer;
}

} // namespace

ReaderServerFeatures::ReaderServerFeatures(ReaderModel& model, ReaderNotices notices,
                                           std::function<bool(const QString&)> needsSignIn)
    : QObject(&model), m_model(model), m_notices(std::move(notices)), m_needsSignIn(std::move(needsSignIn)),
      m_smartOn(smartSpeedOn()) {
    // The switch may be turned in another window's reader; auto-scroll reads
    // the noted value on every frame.
    connect(&PrefsWatch::shared(), &PrefsWatch::changed, this, [this](const QString& key) {
        // Other keys are ignored. A write made by setSmartSpeed() may come back through this same
        // signal, and followSmartSpeed() ends at once when the value is already noted.
        if (key == QLatin1String(ReaderSettings::kSmartSpeed))
            followSmartSpeed();
    });
}

// Defined here and not in the header, where ReaderTimer is only declared: destroying the
// unique_ptr to it needs the complete type.
ReaderServerFeatures::~ReaderServerFeatures() = default;

bool ReaderServerFeatures::clearTextOn() {
    return ReaderSettings::clearText();
}

bool ReaderServerFeatures::smartSpeedOn() {
    return ReaderSettings::smartSpeed();
}

void ReaderServerFeatures::setRecap(std::optional<ReaderRecap> recap) {
    m_notices.publish(m_recap, std::move(recap), ReaderChange::features);
}

void ReaderServerFeatures::setTagging(std::optional<ReaderTagRequest> request) {
    m_notices.publish(m_tagging, std::move(request), ReaderChange::features);
}

void ReaderServerFeatures::setReportPage(std::optional<ReaderPageRef> page) {
    m_notices.publish(m_reportPage, page, ReaderChange::features);
}

// Replaces the text and all that is derived from it. The assignment comes first, since find is
// given the address of the stored value and the bubble flag is read from it. Clearing the time of
// the last smart factor makes the next frame compute it from the new text. The marks are not
// redrawn here; loadText() does that after this call.
void ReaderServerFeatures::setText(std::optional<PageText> text) {
    m_text = std::move(text);
    m_find.setText(m_text ? &*m_text : nullptr);
    m_textHasBubbles = m_text && m_text->hasBubbles();
    m_smartAtMs.reset();
    m_notices.changed(ReaderChange::features);
}

// Resets the per-issue state without sending a notice. Find is given null because the text it was
// pointed at is gone. Saves still in the queue stay there: savePage() skips those whose issue is
// no longer the open one.
void ReaderServerFeatures::issueChanged(const QList<qint64>& savedPages) {
    m_saved = QSet<qint64>(savedPages.cbegin(), savedPages.cend());
    m_text.reset();
    m_extras.reset();
    m_highlight.reset();
    m_highlightTask.reset();
    m_find.setText(nullptr);
    m_textHasBubbles = false;
    m_smartAtMs.reset();
    m_smartValue = 1.0;
}

// Returns true when the caller must stop. A handler given at construction decides alone; without
// one, a signed-in user passes and anyone else gets the message as a toast.
bool ReaderServerFeatures::needsSignIn(const QString& message) {
    if (m_needsSignIn)
        return m_needsSignIn(message);
    if (m_model.api().user())
        return false;
    m_model.showToast(message, false);
    return true;
}

// Saved pages ----------------------------------------------------------

QCoro::Task<> ReaderServerFeatures::savePage(qint64 page) {
    if (!m_model.chapter())
        co_return;
    if (needsSignIn(u"Sign in to save pages."_s))
        co_return;
    if (!m_model.canSavePages()) {
        m_model.showToast(u"Saving pages isn’t available for this issue."_s, false);
        co_return;
    }
    // The issue id is stored with the page, so the loop below can tell a save asked for under an
    // earlier issue from one for the open issue.
    m_saveQueue.append(PendingSave{m_model.chapter()->id, page});
    if (m_saving)
        co_return; // the save in flight sends this one when it is done
    // Set before the first wait, so a savePage() call that arrives during it only adds to the
    // queue and a single loop does the sending.
    m_saving = true;
    QPointer<ReaderServerFeatures> self(this);
    // self is tested first on each round, because after a wait the object and its queue may no
    // longer exist.
    while (self && !self->m_saveQueue.isEmpty()) {
        const PendingSave next = self->m_saveQueue.takeFirst();
        ReaderModel& model = self->m_model;
        // A save asked for an issue the reader has left is not sent.
        if (!model.chapter() || model.chapter()->id != next.issue)
            continue;
        // Whether to save or remove is decided when the request is sent, not when it was asked
        // for. Two quick calls for unsaved page 5 send save=1, then, once the reply lists page 5,
        // save=0. If the first one fails, the saved set is unchanged and the second sends save=1
        // again.
        const bool wasSaved = self->m_saved.contains(next.page);
        const Params params{{u"chapter_id"_s, idText(next.issue)},
                            {u"page_no"_s, idText(next.page)},
                            {u"save"_s, wasSaved ? u"0"_s : u"1"_s}};
        const OwnedReply answer = co_await ask(this, &model.api(), Action::pageBookmark, params);
        const std::optional<QJsonObject>& reply = answer.reply;
        const QString error = answer.error ? answer.error->message : QString();
        if (!self)
            co_return;
        ReaderModel& still = self->m_model;
        if (!reply) {
            still.showToast(error, true);
            // A failed save leaves the saved set as it was and does not hold up the ones queued
            // behind it.
            continue;
        }
        // The reply lists the saved pages of the issue it was sent for.
        if (still.chapter() && still.chapter()->id == next.issue) {
            const QList<qint64> pages = jsonIntArray(*reply, "pages");
            self->m_notices.publish(self->m_saved, QSet<qint64>(pages.cbegin(), pages.cend()),
                                    ReaderChange::features);
        }
        const QString number = idText(next.page);
        still.showToast(wasSaved ? u"Page "_s + number + u" removed from saved pages"_s
                                 : u"Page "_s + number + u" saved"_s,
                        false);
    }
    // The loop returns early only when the object is gone, so for a living object the flag is
    // cleared here and the next call can start a new loop.
    if (self)
        self->m_saving = false;
}

// Recap, extras and text -------------------------------------------------

QCoro::Task<> ReaderServerFeatures::loadRecap(bool quiet) {
    if (!m_model.chapter())
        co_return;
    QPointer<ReaderServerFeatures> self(this);
    const qint64 issue = m_model.chapter()->id;
    const Params params{{u"chapter_id"_s, idText(issue)}};
    const OwnedReply answer = co_await ask(this, &m_model.api(), Action::recap, params);
    const std::optional<QJsonObject>& reply = answer.reply;
    const QString error = answer.error ? answer.error->message : QString();
    if (!self)
        co_return;
    ReaderModel& model = self->m_model;
    if (!reply) {
        if (!quiet)
            model.showToast(error, true);
        co_return;
    }
    // A recap is about the issue before the one it was asked for.
    if (!model.chapter() || model.chapter()->id != issue)
        co_return;
    const QJsonValue recap = reply->value("recap"_L1);
    // A reply without a recap object is an answer, not an error: there is no earlier issue to sum
    // up. Each recap gets a fresh id, so asking twice gives two distinct values even when the
    // content is equal.
    if (recap.isObject())
        self->setRecap(ReaderRecap{QUuid::createUuid(), recap.toObject()});
    else if (!quiet)
        model.showToast(u"This is the first issue."_s, false);
}

QCoro::Task<> ReaderServerFeatures::loadExtras() {
    if (!m_model.chapter() || !m_model.hasCommunity())
        co_return;
    QPointer<ReaderServerFeatures> self(this);
    const qint64 issue = m_model.chapter()->id;
    const Params params{{u"chapter_id"_s, idText(issue)}};
    const OwnedReply answer = co_await ask(this, &m_model.api(), Action::readerExtras, params);
    if (!answer.reply)
        co_return; // tags and counts are extras
    const std::optional<QJsonObject>& reply = answer.reply;
    ReaderModel& model = self->m_model;
    if (!model.chapter() || model.chapter()->id != issue)
        co_return;
    self->m_extras = ReaderExtras::fromJson(*reply);
    self->m_notices.changed(ReaderChange::features);
    self->refreshOverlays();
}

// The result is true only when a text was stored for the issue that was asked about, whatever that
// text holds; ensure() therefore tests its content again. The queue flag goes to the service and
// also decides whether a failure is shown. A downloaded issue gets false without a request.
QCoro::Task<bool> ReaderServerFeatures::loadText(bool queue) {
    if (!m_model.chapter() || m_model.chapter()->downloaded)
        co_return false;
    QPointer<ReaderServerFeatures> self(this);
    const qint64 issue = m_model.chapter()->id;
    const Params params{{u"chapter_id"_s, idText(issue)}, {u"queue"_s, queue ? u"1"_s : u"0"_s}};
    const OwnedReply answer = co_await ask(this, &m_model.api(), Action::pageText, params);
    const std::optional<QJsonObject>& reply = answer.reply;
    const QString error = answer.error ? answer.error->message : QString();
    if (!self)
        co_return false;
    ReaderModel& model = self->m_model;
    if (!reply) {
        if (queue)
            model.showToast(error, true);
        co_return false;
    }
    if (!model.chapter() || model.chapter()->id != issue)
        co_return false;
    self->setText(PageText::fromJson(*reply));
    self->refreshOverlays();
    co_return true;
}

QCoro::Task<bool> ReaderServerFeatures::ensureBubbleTexts(QString label) {
    return ensure(std::move(label), false);
}

QCoro::Task<bool> ReaderServerFeatures::ensurePanels(QString label) {
    return ensure(std::move(label), true);
}

QCoro::Task<bool> ReaderServerFeatures::ensure(QString label, bool panels) {
    // The flag is captured by value, and the closure lives in the coroutine's frame, so it can be
    // used again after the wait.
    const auto passes = [panels](const std::optional<PageText>& text) {
        return text && (panels ? text->hasPanels() : text->hasBubbles());
    };
    if (passes(m_text))
        co_return true;
    QPointer<ReaderServerFeatures> self(this);
    // The stored text lacked what is needed, so it is asked for again with queue on. The test is
    // then repeated on the newly stored text.
    co_await loadText(true);
    if (!self)
        co_return false;
    const std::optional<PageText>& text = self->m_text;
    if (passes(text))
        co_return true;
    // The label starts the sentence, as in "Bubble texts for this issue are being prepared." A
    // queued or partial text can still gain what is missing, hence the advice to try again.
    if (text && (text->status == u"queued"_s || text->status == u"partial"_s))
        self->m_model.showToast(label + u" for this issue are being prepared. Try again in a few minutes."_s,
                                false);
    else
        self->m_model.showToast(label + u" aren’t available for this issue yet."_s, false);
    co_return false;
}

// Marks over the pages --------------------------------------------------

ReaderOverlayItems ReaderServerFeatures::pageOverlays(int page) const {
    const PageText* text = m_text ? &*m_text : nullptr;
    const ReaderExtras* extras = m_extras ? &*m_extras : nullptr;
    return ReaderPageMarks::pageOverlays(text, extras, page, clearTextOn(), m_highlight);
}

void ReaderServerFeatures::refreshOverlays() {
    // Pages count from 0 in the model and from 1 in the text, extras and highlight, so the page at
    // index 0 gets the marks of page 1.
    for (const auto& page : std::as_const(m_model.pages()))
        page->setOverlays(pageOverlays(page->index() + 1));
}

void ReaderServerFeatures::setClearText(bool on) {
    ReaderSettings::store(ReaderSettings::kClearText, on);
    m_notices.changed(ReaderChange::settings);
    // Turning the setting off needs no text, so the marks are redrawn at once. Turning it on
    // redraws after the text has been looked for.
    if (!on) {
        refreshOverlays();
        return;
    }
    clearTextTask(QPointer<ReaderServerFeatures>(this));
}

QCoro::Task<> ReaderServerFeatures::clearTextTask(QPointer<ReaderServerFeatures> self) {
    // The result is not needed: the redraw below is wanted in both cases. When the text was
    // already there, nothing was loaded, and this redraw is what makes the setting visible.
    co_await self->ensureBubbleTexts(u"Bubble texts"_s);
    if (self)
        self->refreshOverlays();
}

void ReaderServerFeatures::setSmartSpeed(bool on) {
    m_smartOn = on; // before the store, whose notice then finds nothing to follow
    m_smartAtMs.reset();
    ReaderSettings::store(ReaderSettings::kSmartSpeed, on);
    m_notices.changed(ReaderChange::settings);
    if (on)
        ensureBubbleTexts(u"Bubble texts"_s);
}

// Takes over a value that is already stored, so it writes nothing back and asks for no text. Until
// a text with bubbles is stored, the factor stays at 1.0.
void ReaderServerFeatures::followSmartSpeed() {
    const bool on = smartSpeedOn();
    if (on == m_smartOn)
        return;
    m_smartOn = on;
    m_smartAtMs.reset();
    m_notices.changed(ReaderChange::settings);
}

void ReaderServerFeatures::highlightBubble(int page, int bubble) {
    const ReaderPageMarks::Highlight mark{page, bubble};
    m_highlight = mark;
    m_notices.changed(ReaderChange::features);
    refreshOverlays();
    QPointer<ReaderServerFeatures> self(this);
    m_highlightTask = m_model.clock().after(kHighlightMs, [self, mark] {
        // The mark is compared because another bubble may have been highlighted meanwhile; a timer
        // started for the earlier one must not clear the newer.
        if (!self || self->m_highlight != mark)
            return;
        self->m_highlight.reset();
        self->m_notices.changed(ReaderChange::features);
        self->refreshOverlays();
    });
}

void ReaderServerFeatures::showFindHit(int page, int bubble) {
    // Hits count pages from 1. One outside the open issue's pages is ignored before anything is
    // marked or moved.
    if (page < 1 || page > m_model.pages().size())
        return;
    highlightBubble(page, bubble);
    m_model.goToIndex(page - 1, false); // without animation: the reader is simply there
}

double ReaderServerFeatures::smartSpeedFactor() {
    // Runs on every auto-scroll frame: the setting and the text's bubbles
    // are noted when they change, not looked up here.
    const std::optional<PageText>& text = m_text;
    if (!m_smartOn || !text || !m_textHasBubbles || m_model.pages().isEmpty())
        return 1.0;
    const ReaderColumnPort* column = m_model.column();
    if (!column)
        return 1.0;
    const qint64 now = m_model.clock().monotonicMs();
    // A value computed less than 250 ms ago is used again, so most frames at a normal frame rate
    // skip the layout queries below.
    if (m_smartAtMs && now - *m_smartAtMs < kSmartCacheMs)
        return m_smartValue;
    m_smartAtMs = now;
    const int count = int(m_model.pages().size());
    // Looks at the current page and two on either side, cut off at the ends: with 10 pages and
    // current at 0, the range is 0 to 2.
    const int first = std::max(m_model.current() - 2, 0);
    const int last = std::min(m_model.current() + 2, count - 1);
    const double top = column->visibleTop();
    const double h = column->visibleHeight();
    QList<ReaderPageMarks::BandPage> pages;
    for (int i = first; i <= last; ++i) {
        // A page's height is the distance to the next page's top (the
        // column's end after the last one).
        const double pageTop = column->topOf(i);
        // Tops are made relative to the visible area. With the visible top at 1000, a page from
        // 1500 to 2700 becomes offset 500 and height 1200; a page that began above the view gets a
        // negative offset.
        pages.append({i + 1, pageTop - top, column->topOf(i + 1) - pageTop});
    }
    // The band runs from 27% to 63% of the visible height, in the same relative points: for a
    // height of 800, from 216 to 504.
    m_smartValue = pages.isEmpty() ? 1.0 : ReaderPageMarks::smartFactor(*text, pages, 0.27 * h, 0.63 * h);
    return m_smartValue;
}

// What readers send ------------------------------------------------------

ReaderTagRequest ReaderServerFeatures::tagRequest(int page, std::optional<QPointF> point) const {
    const PageText* text = m_text ? &*m_text : nullptr;
    const ReaderPanelGeometry::TagRegion region = ReaderPanelGeometry::tagRegion(text, page, point);
    return ReaderTagRequest{QUuid::createUuid(), page, region.box, region.note};
}

QCoro::Task<> ReaderServerFeatures::sendTag(ReaderTagRequest request, QString name) {
    if (!m_model.chapter())
        co_return;
    QPointer<ReaderServerFeatures> self(this);
    const Params params{{u"chapter_id"_s, idText(m_model.chapter()->id)},
                        {u"page_no"_s, idText(request.page)},
                        {u"name"_s, name},
                        {u"box"_s, request.box.clamped()}};
    const OwnedReply answer = co_await ask(this, &m_model.api(), Action::characterTag, params);
    const std::optional<QJsonObject>& reply = answer.reply;
    const QString error = answer.error ? answer.error->message : QString();
    if (!self)
        co_return;
    if (!reply) {
        self->m_model.showToast(error, true);
        co_return;
    }
    self->m_model.showToast(jsonString(*reply, "message", u"Tag saved."_s), false);
    // The extras are loaded again so that the marks over the pages are rebuilt from the service's
    // data after the tag, without a local copy of it being added.
    co_await self->loadExtras();
}

QCoro::Task<> ReaderServerFeatures::reportPage(int page, QString reason) {
    if (!m_model.chapter())
        co_return;
    QPointer<ReaderServerFeatures> self(this);
    const Params params{{u"chapter_id"_s, idText(m_model.chapter()->id)},
                        {u"page_no"_s, idText(page)},
                        {u"reason"_s, reason}};
    const OwnedReply answer = co_await ask(this, &m_model.api(), Action::pageReport, params);
    const std::optional<QJsonObject>& reply = answer.reply;
    const QString error = answer.error ? answer.error->message : QString();
    if (!self)
        co_return;
    if (!reply)
        self->m_model.showToast(error, true);
    else
        self->m_model.showToast(jsonString(*reply, "message", u"Thanks, the page was reported."_s), false);
}

QCoro::Task<bool> ReaderServerFeatures::sendPanelFix(int page, QList<int> order) {
    if (!m_model.chapter())
        co_return false;
    QPointer<ReaderServerFeatures> self(this);
    QStringList numbers;
    // The order is sent as one comma-separated text in the sequence given: 3, 1, 2 becomes
    // "3,1,2".
    for (int n : std::as_const(order))
        numbers.append(QString::number(n));
    const Params params{{u"chapter_id"_s, idText(m_model.chapter()->id)},
                        {u"page_no"_s, idText(page)},
                        {u"order"_s, numbers.join(u',')}};
    const OwnedReply answer = co_await ask(this, &m_model.api(), Action::panelFix, params);
    const std::optional<QJsonObject>& reply = answer.reply;
    const QString error = answer.error ? answer.error->message : QString();
    if (!self)
        co_return false;
    if (!reply) {
        self->m_model.showToast(error, true);
        co_return false;
    }
    self->m_model.showToast(jsonString(*reply, "message", u"Thanks! An editor will check the new order."_s),
                            false);
    // True means the service accepted the request; the stored text and its panels are not changed
    // here.
    co_return true;
}

} // namespace ludora
