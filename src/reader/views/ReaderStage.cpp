/*
 * Shows the pages of the open issue and stacks everything that lies over them: the dimming, the
 * opening, loading and error blocks, the progress line and the sliding chrome. Model signals lead
 * to sync(), which picks or replaces the page view, chooses the one state block to show and
 * updates the chrome; place() then sets all geometry, or placeChrome() only that of the chrome.
 * Changes to the bars alone skip the page view. The pieces have no layout, so each animation tick
 * and size change comes back to placeChrome().
 */
#include "reader/views/ReaderStage.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderSlidingChrome.h"
#include "reader/views/ReaderViewBridges.h"
#include "reader/views/ReaderZoomScrollView.h"

#include <QMargins>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kProgressHeight = 3;
constexpr int kChromeMs = 200;
constexpr int kPanelMs = 180;

// Black over the pages; the mouse goes through to them.
class DimLayer final : public QWidget {
public:
    explicit DimLayer(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    void setAmount(double amount) {
        if (amount == m_amount)
            return;
        m_amount = amount;
        // The layer hides itself at 0, so nothing is blended over the pages when no dimming is
        // asked for.
        setVisible(amount > 0);
        update();
    }
    double amount() const { return m_amount; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        // The amount is the share of black: 0.2 gives an alpha of 51 out of 255.
        p.fillRect(event->rect(), QColor(0, 0, 0, int(std::lround(m_amount * 255))));
    }

private:
    double m_amount = 0;
};

// A spinner over "Opening…", in the middle of the stage.
class OpeningBlock final : public QWidget {
public:
    explicit OpeningBlock(QWidget* parent)
        : QWidget(parent), m_spinner(new Spinner(32, this)),
          m_text(new TextLabel(u"Opening…"_s, ReaderColors::font(13), Palette::Role::darkInk2, this)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_spinner->setAlwaysDark(ReaderColors::muted());
        m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setAccessibleName(u"Opening…"_s);
        hide();
    }
    QSize sizeHint() const override {
        const QSize t = m_text->sizeHint();
        // Spinner, gap and text under each other; a text 16 high gives 60. resizeEvent() uses the
        // same numbers, so the two must change together.
        return {std::max(t.width(), 32), 32 + 12 + t.height()};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_spinner->setGeometry((width() - 32) / 2, 0, 32, 32);
        m_text->setGeometry(0, 32 + 12, width(), m_text->sizeHint().height());
    }

private:
    Spinner* m_spinner;
    TextLabel* m_text;
};

// The small capsule at the top while an open issue loads again.
class LoadingPill final : public QWidget {
public:
    explicit LoadingPill(QWidget* parent) : QWidget(parent), m_spinner(new Spinner(14, this)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        m_spinner->setAlwaysDark(ReaderColors::foreground());
        setAccessibleName(u"Opening…"_s);
        hide();
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // Margin, spinner, gap, text, margin: a text 60 wide and 16 high gives 110 by 32. The
        // painting and the spinner's place repeat these numbers.
        return {14 + 14 + 8 + metrics.horizontalAdvance(text()) + 14, std::max(14, metrics.height()) + 16};
    }

protected:
    void resizeEvent(QResizeEvent*) override { m_spinner->setGeometry(14, (height() - 14) / 2, 14, 14); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a point inwards, so the 1-point outline falls within the widget and is not cut at
        // its edges.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(capsule, QColor(28, 34, 54, 200));
        p.setPen(QPen(QColor(255, 255, 255, 28), 1));
        p.drawPath(capsule);
        p.setFont(font());
        p.setPen(ReaderColors::foreground());
        p.drawText(QRectF(14 + 14 + 8, 0, width() - 36, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static QString text() { return u"Opening…"_s; }
    static QFont font() { return ReaderColors::font(12, QFont::Medium); }
    Spinner* m_spinner;
};

// The 3-point line along the bottom that grows in reading direction.
class ProgressLine final : public QWidget {
public:
    explicit ProgressLine(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        m_animation.setDuration(kChromeMs);
        m_animation.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_fraction = v.toDouble();
            update();
        });
    }
    void setProgress(double fraction, bool fromRight) {
        fraction = std::max(0.0, fraction);
        // A change of side shows at once; only the length is animated.
        if (fromRight != m_fromRight) {
            m_fromRight = fromRight;
            update();
        }
        // Compared with the target, not with the length drawn now, so a sync() during the
        // animation does not restart it.
        if (fraction == m_target)
            return;
        m_target = fraction;
        m_animation.stop();
        // Out of sight the line jumps, so it appears at its right length instead of growing from
        // an old one.
        if (!isVisible()) {
            m_fraction = fraction;
            return;
        }
        m_animation.setStartValue(m_fraction);
        m_animation.setEndValue(fraction);
        m_animation.start();
    }
    QRectF lineFor(double fraction) const {
        // At width 800 a fraction of 0.25 is 200 long and starts at 0, or at 600 when it grows
        // from the right.
        const double w = width() * fraction;
        return {m_fromRight ? width() - w : 0.0, 0.0, w, double(height())};
    }
    double target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor accent = ReaderColors::accent();
        accent.setAlphaF(0.85f);
        p.fillRect(lineFor(m_fraction), accent);
    }

private:
    double m_fraction = 0;
    double m_target = 0;
    bool m_fromRight = false;
    QVariantAnimation m_animation;
};

// A piece's size at an available width: its hint, all of the width when it
// asks to grow, and its height for that width.
QSize sizeWithin(const QWidget& w, int available) {
    QSize hint = w.sizeHint();
    // A widget without a layout or hint of its own reports an invalid size; the size it has now
    // stands in.
    if (!hint.isValid())
        hint = w.size();
    hint = hint.expandedTo(w.minimumSize()).boundedTo(w.maximumSize());
    int width = w.sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag ? available : hint.width();
    // The available width wins over the minimum: with a minimum of 400 and 300 available, both
    // bounds are 300. This also keeps the bounds in order for std::clamp.
    width = std::clamp(width, std::min(w.minimumWidth(), available), std::min(available, w.maximumWidth()));
    const int height = w.hasHeightForWidth() ? w.heightForWidth(width) : hint.height();
    return {width, height};
}

} // namespace

// Stage ------------------------------------------------------------------

ReaderStage::ReaderStage(ReaderModel& model, ReaderParts parts, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_model(&model), m_parts(std::move(parts)), m_close(std::move(close)),
      m_dim(new DimLayer(this)), m_opening(new OpeningBlock(this)), m_loadingPill(new LoadingPill(this)),
      m_error(new ReaderErrorBlock(
          [this] {
              // The model is stopped before the close callback, which may take the reader away.
              if (m_model)
                  m_model->stop();
              if (m_close)
                  m_close();
          },
          [this] {
              if (m_model)
                  m_model->load();
          },
          this)),
      m_progress(new ProgressLine(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPalette(ReaderColors::palette());
    setAccessibleName(u"Pages"_s);
    m_error->hide();
    m_progress->hide();
    // All five pieces exist from here on, even where a part has no factory, so later code uses
    // these pointers without a check and looks only at widget(). Nothing is synced yet; the first
    // sync() comes with a resize, show or model signal.
    m_autoPill = piece(m_parts.autoPill, kChromeMs);
    m_endCard = piece(m_parts.endCard, kChromeMs);
    m_controlBar = piece(m_parts.controlBar, kChromeMs);
    m_panelLayer = piece(m_parts.panelLayer, kPanelMs);
    m_settingsPanel = piece(m_parts.settingsPanel, kPanelMs);
    // The bars alone leave the pages as they are.
    for (auto notice :
         {&ReaderModel::pagesChanged, &ReaderModel::positionChanged, &ReaderModel::settingsChanged})
        connect(&model, notice, this, &ReaderStage::sync);
    connect(&model, &ReaderModel::chromeChanged, this, [this] {
        // A piece that comes or goes moves the others, so placing follows showing.
        if (m_model) {
            showChrome();
            placeChrome();
        }
    });
}

ReaderStage::~ReaderStage() = default;

ReaderSlidingChrome* ReaderStage::piece(const ReaderParts::Make& make, int durationMs) {
    // Each tick places all the chrome and not just this piece, because the end card rests on the
    // control bar.
    auto* p = new ReaderSlidingChrome(*this, durationMs, [this] { placeChrome(); });
    if (make) {
        p->setMake(
            [this, make](QWidget* parent) -> QWidget* { return m_model ? make(*m_model, parent) : nullptr; });
    }
    return p;
}

ReaderColumnView* ReaderStage::column() const {
    return m_column;
}

ReaderZoomScrollView* ReaderStage::zoom() const {
    return m_zoom;
}

QString ReaderStage::pagedKey(qint64 issue, quint64 pageSet, int spread, qsizetype spreads) {
    // Issue 7, page set 2, spread 3 of 12 gives "7-2-3-12". The number of spreads is part of it,
    // so a new pairing of the pages changes the key even when the spread's index stays the same.
    return QString::number(issue) + u'-' + QString::number(pageSet) + u'-' + QString::number(spread) + u'-' +
           QString::number(spreads);
}

QString ReaderStage::columnLayoutKey(int columnMax, bool columnFill) {
    return QString::number(columnMax) + u'|' + (columnFill ? u"true"_s : u"false"_s);
}

double ReaderStage::dimAmount() const {
    // The constructor makes m_dim as a DimLayer and nothing replaces it, so the cast holds. The
    // casts of m_progress to ProgressLine rest on the same rule.
    return static_cast<DimLayer*>(m_dim)->amount();
}

QRectF ReaderStage::progressTarget() const {
    // Asks about the line's own visibility within the stage, so the answer does not depend on the
    // stage being on screen. The rectangle is where the line is heading, in the stage's
    // coordinates, not where the animation has got to.
    if (!m_progress->isVisibleTo(this))
        return {};
    auto* line = static_cast<ProgressLine*>(m_progress);
    return line->lineFor(line->target()).translated(m_progress->pos());
}

void ReaderStage::sync() {
    if (!m_model)
        return;
    const ReaderModel& model = *m_model;
    // Comes first, since the background update below must reach the view that is current after the
    // change.
    syncPresentation();
    const bool loaded = model.chapter().has_value();
    static_cast<DimLayer*>(m_dim)->setAmount(model.dimAmount());

    // With no chapter the stage shows the error, or the opening block without one. Once a chapter
    // is open, loading again shows just the pill and the pages stay visible.
    State state = State::none;
    if (!loaded)
        state = model.error() ? State::error : State::opening;
    else if (model.loading())
        state = State::loading;
    // The error state is chosen only when the model has an error, which makes reading it here
    // valid. An unchanged message is not laid out again.
    if (state == State::error && m_error->message() != *model.error())
        m_error->setMessage(*model.error());
    const bool stateChanged = state != m_state;
    m_state = state;
    m_opening->setVisible(state == State::opening);
    m_loadingPill->setVisible(state == State::loading);
    m_error->setVisible(state == State::error);

    const qsizetype count = model.pages().size();
    // current() counts from 0, so page index 4 of 20 gives 5 / 20 = 0.25. This runs before
    // showChrome(): a line still hidden takes its length at once and then appears. The column
    // never fills from the right, even for a right-to-left issue.
    static_cast<ProgressLine*>(m_progress)
        ->setProgress(count ? double(model.current() + 1) / double(count) : 0.0,
                      model.paged() && model.rtl());
    showChrome();

    if (model.background() != m_background) {
        // A scroll area paints its content on the viewport, which update() on the area itself does
        // not repaint; hence the separate calls.
        m_background = model.background();
        update();
        if (m_presentation)
            m_presentation->update();
        if (m_column)
            m_column->viewport()->update();
        if (m_zoom)
            m_zoom->viewport()->update();
    }
    // A newly shown block needs its geometry and its turn in the stack. Otherwise the chrome alone
    // is placed, which is cheaper on every page turn.
    if (stateChanged)
        place();
    else
        placeChrome();
}

void ReaderStage::showChrome() {
    // Reads the model without a check; both callers have made sure that it is there.
    const ReaderModel& model = *m_model;
    const bool panel = m_parts.panelShown && m_parts.panelShown(model);
    // An open panel replaces the line, the pill, the card and the bar. The settings panel follows
    // settingsOpen() alone, so neither a panel nor a missing chapter closes it here.
    const bool chrome = model.chapter().has_value() && !panel;
    m_progress->setVisible(chrome);
    m_autoPill->setShown(chrome && model.autoScroll());
    m_endCard->setShown(chrome && model.endCard());
    m_controlBar->setShown(chrome && model.chrome());
    m_panelLayer->setShown(panel);
    m_settingsPanel->setShown(model.settingsOpen());
}

void ReaderStage::syncPresentation() {
    const ReaderModel& model = *m_model;
    // Stays empty without a chapter or pages, which removes the view. Issue 7 with page set 2
    // gives "column-7-2" or "paged-7"; the paged view outlives a new page set, and its update key
    // carries the set instead.
    QString identity;
    if (model.chapter() && !model.pages().isEmpty()) {
        const QString issue = QString::number(model.chapter()->id);
        // The page set's generation names the pages, never their address:
        // fresh addresses for the same issue make a new column.
        if (model.paged())
            identity = u"paged-"_s + issue;
        else
            identity = u"column-"_s + issue + u'-' + QString::number(model.pageSet());
    }
    if (identity != m_identity) {
        m_identity = identity;
        // The old view may be what is on the stack now (it reported the
        // change): it goes once the event loop has it back.
        if (m_presentation) {
            m_presentation->hide();
            m_presentation->deleteLater();
        }
        // Cleared by hand because the old view lives on until its deferred deletion; the updates
        // below would otherwise still go to it.
        m_column = nullptr;
        m_zoom = nullptr;
        m_presentation = nullptr;
        if (identity.startsWith(u"column-"_s)) {
            m_column = ReaderColumnRep::make(*m_model, this);
            m_presentation = m_column.data();
        } else if (identity.startsWith(u"paged-"_s)) {
            m_zoom = ReaderZoomRep::make(*m_model, ReaderZoomRole::paged, this);
            m_presentation = m_zoom.data();
        }
        if (m_presentation) {
            m_presentation->setPalette(ReaderColors::palette());
            // The view gets its size before it is shown. It is lowered because a new child starts
            // on top, where it would cover the blocks and the chrome.
            m_presentation->setGeometry(rect());
            m_presentation->lower();
            m_presentation->show();
        }
    }
    if (m_column)
        ReaderColumnRep{columnLayoutKey(model.columnMax(), model.columnFill())}.update(*m_model, *m_column);
    if (m_zoom) {
        ReaderZoomRep rep;
        rep.role = ReaderZoomRole::paged;
        const int spread = model.spreadContaining(model.current());
        // A spread outside the list gives no pages, so the neighbours of the first and last spread
        // need no special case. Page indexes past the end of the page list are left out.
        const auto pagesOf = [&](int s) {
            QList<std::shared_ptr<ReaderPage>> pages;
            if (s >= 0 && s < model.spreads().size())
                for (int index : model.spreads()[s])
                    if (index < model.pages().size())
                        pages.append(model.pages()[index]);
            return pages;
        };
        rep.pages = pagesOf(spread);
        // The next spread goes before the previous one. At spread 0 the previous is -1, comes back
        // empty and is not added.
        for (int s : {spread + 1, spread - 1})
            if (QList<std::shared_ptr<ReaderPage>> pages = pagesOf(s); !pages.isEmpty())
                rep.ahead.append(pages);
        // The paged view exists only for an identity made from a chapter, so the chapter is there
        // to read.
        rep.key = pagedKey(model.chapter()->id, model.pageSet(), spread, model.spreads().size());
        rep.fit = model.fit();
        rep.rtl = model.rtl();
        rep.update(*m_model, *m_zoom);
    }
}

void ReaderStage::place() {
    const QRect r = rect();
    if (m_presentation)
        m_presentation->setGeometry(r);
    m_dim->setGeometry(r);
    const QSize opening = m_opening->sizeHint();
    m_opening->setGeometry((r.width() - opening.width()) / 2, (r.height() - opening.height()) / 2,
                           opening.width(), opening.height());
    const QSize pill = m_loadingPill->sizeHint();
    m_loadingPill->setGeometry((r.width() - pill.width()) / 2, 16, pill.width(), pill.height());
    // The error block's text width plus its padding on both sides, 468, or the whole stage when
    // that is narrower. A stage 1000 wide puts the block at x 266.
    const int w = std::max(0, std::min(r.width(), 420 + 48));
    const int h = m_error->heightFor(w);
    m_error->setGeometry((r.width() - w) / 2, std::max(0, (r.height() - h) / 2), w, h);
    m_progress->setGeometry(0, r.height() - kProgressHeight, r.width(), kProgressHeight);
    // Back to front, as the layers stack.
    m_dim->raise();
    m_opening->raise();
    m_loadingPill->raise();
    m_error->raise();
    // Comes last: the raises above lift the blocks over the chrome, and this finds the order
    // broken and puts the chrome back on top.
    placeChrome();
}

void ReaderStage::placeChrome() {
    const int W = width();
    const int H = height();
    // Raising restacks and repaints; the chrome is raised only when
    // something came above it, not on every page.
    QList<QWidget*> stack;
    // The list runs from back to front and has to match the order of the raise() calls below, or
    // the check would find a wrong order every time.
    for (ReaderSlidingChrome* p : {m_controlBar, m_endCard, m_autoPill})
        if (QWidget* w = p->widget())
            stack.append(w);
    stack.append(m_progress);
    for (ReaderSlidingChrome* p : {m_panelLayer, m_settingsPanel})
        if (QWidget* w = p->widget())
            stack.append(w);
    QList<QWidget*> top;
    // Qt keeps child widgets in stacking order, with the topmost last. The sliding pieces are
    // children too, but plain objects, so they are filtered out.
    for (QObject* child : children())
        if (child->isWidgetType())
            top.append(static_cast<QWidget*>(child));
    // Only the end of the list matters: view, dimming, bar, line already ends in bar, line, so
    // nothing is raised.
    const bool restack = top.size() < stack.size() || top.mid(top.size() - stack.size()) != stack;
    const auto raise = [restack](QWidget* w) {
        if (restack)
            w->raise();
    };
    // The chrome column stacks from 18 points above the bottom, 12 apart.
    int bottom = H - 18;
    // At height 600, a bar 50 high without a shadow ends at 582 and starts at 532, so the end card
    // above it ends at 520.
    for (ReaderSlidingChrome* p : {m_controlBar, m_endCard}) {
        QWidget* w = p->widget();
        if (!w)
            continue;
        // A card that draws its own shadow around it is placed by the card.
        const auto shadow = w->property("readerShadow").value<QMargins>();
        const QSize size = sizeWithin(*w, std::max(0, W - 32) + shadow.left() + shadow.right());
        // The shadow margin hangs below the line, so the visible edge of the card sits on it and
        // not the edge of its widget.
        const int top = bottom - size.height() + shadow.bottom();
        // At progress 0 the top is at H, just below the stage. With H 600 and a final top of 532,
        // progress 0.5 gives 566.
        const int slid = top + int(std::lround(ReaderSlidingChrome::slide(H - top, p->progress())));
        w->setGeometry((W - size.width()) / 2, slid, size.width(), size.height());
        raise(w);
        // A bar on its way out no longer reserves space, so the end card takes the lower place
        // while the bar still slides.
        if (p->shown())
            bottom = top + shadow.top() - 12;
    }
    if (QWidget* w = m_autoPill->widget()) {
        const QSize size = sizeWithin(*w, std::max(0, W - 28));
        // Moves the pill to the left of the open settings panel, which takes the same corner.
        const int right = m_model && m_model->settingsOpen() ? 360 : 14;
        // This one comes from above: 30 high, it starts at 14 - 44 = -30, just out of view, and
        // ends at 14.
        const int top =
            14 - int(std::lround(ReaderSlidingChrome::slide(14 + size.height(), m_autoPill->progress())));
        w->setGeometry(W - right - size.width(), top, size.width(), size.height());
        raise(w);
    }
    raise(m_progress);
    if (QWidget* w = m_panelLayer->widget()) {
        // Fills the stage whatever the progress, so the slide does not move this layer.
        w->setGeometry(rect());
        raise(w);
    }
    if (QWidget* w = m_settingsPanel->widget()) {
        // A panel that draws its own shadow around it is placed by the panel.
        const auto shadow = w->property("readerShadow").value<QMargins>();
        const QSize hint = sizeWithin(*w, std::max(0, W - 28) + shadow.left() + shadow.right());
        // Leaves 20 points above and below on average, 660 at a stage height of 700, but never
        // caps below 260 even if the stage is lower. The shadow comes on top of that.
        const int height = std::min(hint.height(), std::max(H - 40, 260) + shadow.top() + shadow.bottom());
        // At width 1000 a panel 320 wide without a shadow rests at 666. Its slide covers 14 + 320
        // = 334, so it starts at 1000, the right edge.
        const int x = W - 14 - hint.width() + shadow.right();
        const int slid =
            x + int(std::lround(ReaderSlidingChrome::slide(14 + hint.width(), m_settingsPanel->progress())));
        w->setGeometry(slid, 14 - shadow.top(), hint.width(), height);
        raise(w);
    }
}

void ReaderStage::paintEvent(QPaintEvent* event) {
    // Only seen where no page view covers the stage.
    QPainter p(this);
    // The whole exposed area has to be filled, since the stage is marked opaque and Qt does not
    // clear it first. Black stands in once the model is gone.
    p.fillRect(event->rect(),
               ReaderColors::stageBackground(m_model ? m_model->background() : ReaderBackground::black));
}

void ReaderStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model learns the new size first, and the page view gets its geometry in place() before
    // sync() updates it.
    if (m_model)
        m_model->setStageSize(width(), height());
    place();
    sync();
}

bool ReaderStage::event(QEvent* event) {
    // A piece whose size changed (rows of the settings panel came or went).
    if (event->type() == QEvent::LayoutRequest)
        placeChrome();
    return QWidget::event(event);
}

void ReaderStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_model)
        m_model->setStageSize(width(), height());
    sync();
    // sync() places everything only when the state changed, so a stage shown again in the same
    // state needs this call.
    place();
}

// Error block ------------------------------------------------------------

namespace {
constexpr int kPad = 24;
constexpr int kCircle = 72;
constexpr int kGap = 12;
// With the padding on both sides this makes the 468 that ReaderStage::place() writes out as 420 +
// 48; a change here belongs there too.
constexpr int kTextWidth = 420;
} // namespace

ReaderErrorBlock::ReaderErrorBlock(std::function<void()> back, std::function<void()> retry, QWidget* parent)
    : QWidget(parent),
      m_title(new TextLabel(u"This issue couldn’t open"_s, ReaderColors::font(17, QFont::Bold),
                            Palette::Role::darkInk, this)),
      m_text(new TextLabel(QString(), ReaderColors::font(13), Palette::Role::darkInk2, this)),
      m_back(new PillButton(u"Back"_s, PillButtonStyle{.prominent = false, .alwaysDark = true}, this)),
      m_retry(new PillButton(u"Try again"_s, PillButtonStyle{.prominent = true, .alwaysDark = true}, this)) {
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_title->setMaxLines(0);
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text->setMaxLines(0);
    m_back->setAccessibleName(u"Back"_s);
    m_retry->setAccessibleName(u"Try again"_s);
    setAccessibleName(u"This issue couldn’t open"_s);
    // The callbacks are moved into the connections and live as long as these; an empty one makes
    // the button do nothing.
    connect(m_back, &QAbstractButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    connect(m_retry, &QAbstractButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
}

void ReaderErrorBlock::setMessage(const QString& message) {
    m_text->setText(message);
    m_text->setAccessibleDescription(message);
    // A new text can wrap to another height, which moves the buttons even though the block gets no
    // resize event.
    lay();
}

QString ReaderErrorBlock::message() const {
    return m_text->text();
}

int ReaderErrorBlock::heightFor(int width) const {
    // Adds up the same parts as lay(), and the two must agree or the buttons leave the block. At
    // width 468, with a title 22, a text 18 and buttons 32 high, the sum is 232. The width is kept
    // at 1 or more for a very narrow stage.
    const int inner = std::max(1, width - 2 * kPad);
    const int textWidth = std::min(inner, kTextWidth);
    const int buttons = std::max(m_back->sizeHint().height(), m_retry->sizeHint().height());
    return kPad + kCircle + kGap + m_title->heightForWidth(inner) + kGap + m_text->heightForWidth(textWidth) +
           kGap + 4 + buttons + kPad;
}

void ReaderErrorBlock::resizeEvent(QResizeEvent*) {
    lay();
}

void ReaderErrorBlock::lay() {
    const int inner = std::max(1, width() - 2 * kPad);
    // Starts at 108, below the circle, which is no child widget but drawn by paintEvent() in the
    // space left free here.
    int y = kPad + kCircle + kGap;
    const int titleHeight = m_title->heightForWidth(inner);
    m_title->setGeometry(kPad, y, inner, titleHeight);
    y += titleHeight + kGap;
    const int textWidth = std::min(inner, kTextWidth);
    const int textHeight = m_text->heightForWidth(textWidth);
    m_text->setGeometry((width() - textWidth) / 2, y, textWidth, textHeight);
    y += textHeight + kGap + 4;
    const QSize back = m_back->sizeHint();
    const QSize retry = m_retry->sizeHint();
    constexpr int kSpacing = 8;
    // Centres both buttons as one group: 70 and 90 wide in a block of 468 they start at 150 and
    // 228.
    const int x = (width() - back.width() - kSpacing - retry.width()) / 2;
    m_back->setGeometry(x, y, back.width(), back.height());
    m_retry->setGeometry(x + back.width() + kSpacing, y, retry.width(), retry.height());
}

void ReaderErrorBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - kCircle) / 2.0, kPad, kCircle, kCircle);
    QColor soft = ReaderColors::accent();
    soft.setAlphaF(0.14f);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawEllipse(circle);
    constexpr int kSymbol = 28;
    // Made for the screen's pixel ratio, so the symbol stays sharp on a dense display while its
    // place is still worked out in points.
    const QPixmap icon =
        Icons::pixmap(u"wifi.exclamationmark"_s, kSymbol, ReaderColors::accent(), devicePixelRatioF());
    p.drawPixmap(QPointF(circle.center().x() - kSymbol / 2.0, circle.center().y() - kSymbol / 2.0), icon);
}

} // namespace ludora
