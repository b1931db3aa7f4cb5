#pragma once

#include "reader/model/ReaderFind.h"
#include "reader/model/ReaderNotices.h"
#include "reader/model/ReaderOverlay.h"
#include "reader/model/ReaderPageMarks.h"
#include "reader/model/ReaderSheetRequests.h"
#include "service/PageText.h"
#include "service/ReaderExtras.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class ReaderModel;
class ReaderTimer;

// What the reader asks the service for beside the pages: saved pages, the
// recap of the issue before, the character tags and comment counts, the
// dialogue text with its bubbles and panels; the marks they lay over the
// pages, find in the text, smart auto-scroll speed, and what readers send
// back (tags, page reports, panel orders). Part of ReaderModel, which
// forwards its operations here.
class ReaderServerFeatures final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHighlightMs = 8000;
    static constexpr qint64 kSmartCacheMs = 250;

    // `needsSignIn` as the model's services have it (null: a plain toast).
    ReaderServerFeatures(ReaderModel& model, ReaderNotices notices,
                         std::function<bool(const QString&)> needsSignIn);
    ~ReaderServerFeatures() override;

    const std::optional<ReaderRecap>& recap() const { return m_recap; }
    const std::optional<ReaderTagRequest>& tagging() const { return m_tagging; }
    const std::optional<ReaderPageRef>& reportPage() const { return m_reportPage; }
    std::optional<ReaderPageMarks::Highlight> highlight() const { return m_highlight; }
    void setRecap(std::optional<ReaderRecap> recap);
    void setTagging(std::optional<ReaderTagRequest> request);
    void setReportPage(std::optional<ReaderPageRef> page);

    // Saved pages. Saves of the open issue go out one at a time: each reply
    // carries the whole saved list, so two in flight could undo each other.
    QCoro::Task<> savePage(qint64 page);
    int savesWaiting() const { return int(m_saveQueue.size()) + (m_saving ? 1 : 0); }

    QCoro::Task<> loadRecap(bool quiet);
    QCoro::Task<> loadExtras();
    QCoro::Task<bool> loadText(bool queue);
    QCoro::Task<bool> ensureBubbleTexts(QString label);
    QCoro::Task<bool> ensurePanels(QString label);

    ReaderOverlayItems pageOverlays(int page) const;
    void refreshOverlays();
    void setClearText(bool on);
    void setSmartSpeed(bool on);
    // The stored switch changed elsewhere.
    void followSmartSpeed();
    void highlightBubble(int page, int bubble);
    void showFindHit(int page, int bubble);
    double smartSpeedFactor();

    QList<ReaderFindHit> find(const QString& query) const { return m_find.find(query); }

    ReaderTagRequest tagRequest(int page, std::optional<QPointF> point) const;
    QCoro::Task<> sendTag(ReaderTagRequest request, QString name);
    QCoro::Task<> reportPage(int page, QString reason);
    QCoro::Task<bool> sendPanelFix(int page, QList<int> order);

    // The open issue's text; every change goes through here so find reads
    // the same text.
    const std::optional<PageText>& text() const { return m_text; }
    const std::optional<ReaderExtras>& extras() const { return m_extras; }
    // The pages of the open issue the user saved (numbered from 1).
    const QSet<qint64>& saved() const { return m_saved; }
    void setText(std::optional<PageText> text);
    // A new issue is installed: what belonged to the old one goes.
    // A new issue, with the pages the user saved in it: what belonged to
    // the last one is dropped.
    void issueChanged(const QList<qint64>& savedPages);

    static bool clearTextOn();
    static bool smartSpeedOn();

private:
    struct PendingSave {
        qint64 issue = 0;
        qint64 page = 0;
    };
    QCoro::Task<bool> ensure(QString label, bool panels);
    static QCoro::Task<> clearTextTask(QPointer<ReaderServerFeatures> self);
    bool needsSignIn(const QString& message);

    ReaderModel& m_model;
    ReaderNotices m_notices;
    std::function<bool(const QString&)> m_needsSignIn;
    std::optional<PageText> m_text;
    std::optional<ReaderExtras> m_extras;
    QSet<qint64> m_saved;
    std::optional<ReaderRecap> m_recap;
    std::optional<ReaderTagRequest> m_tagging;
    std::optional<ReaderPageRef> m_reportPage;
    std::optional<ReaderPageMarks::Highlight> m_highlight;
    std::unique_ptr<ReaderTimer> m_highlightTask;
    QList<PendingSave> m_saveQueue;
    bool m_saving = false;
    ReaderFind m_find;
    bool m_smartOn = false;
    bool m_textHasBubbles = false;
    std::optional<qint64> m_smartAtMs;
    double m_smartValue = 1.0;
};

} // namespace ludora
