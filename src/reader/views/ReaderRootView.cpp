/*
 * Arranges the reader out of three nested layouts, with the stage always present and the bars,
 * rail and comments pane made on demand by the factories in ReaderParts. The constructor runs
 * sync() once and connects it to four model signals; each run compares what the model asks for
 * with the widgets that exist, then makes or drops the difference. The full-screen top bar is
 * outside the layouts: ReaderSlidingChrome makes and animates it, and placeFloating() turns its
 * progress into a position.
 */
#include "reader/views/ReaderRootView.h"

#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderSlidingChrome.h"
#include "reader/views/ReaderStage.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kFloatingMs = 200;

// Clears the pointer first, so sync() sees the slot as empty at once, although deleteLater()
// leaves the widget alive until the event loop runs. A widget whose own handler led here is
// therefore not destroyed under its call.
void drop(QPointer<QWidget>& widget) {
    if (QWidget* w = widget.data()) {
        widget = nullptr;
        w->hide();
        w->deleteLater();
    }
}

} // namespace

ReaderRootView::ReaderRootView(ReaderModel& model, ReaderParts parts, std::function<void()> close,
                               QWidget* parent)
    : QWidget(parent), m_model(&model), m_parts(std::move(parts)), m_column(new QVBoxLayout(this)),
      m_row(new QHBoxLayout), m_stageColumn(new QVBoxLayout),
      m_stage(new ReaderStage(model, m_parts, std::move(close), this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPalette(ReaderColors::palette());
    for (QBoxLayout* layout : {m_column, m_row, m_stageColumn}) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    m_stageColumn->addWidget(m_stage, 1);
    m_row->addLayout(m_stageColumn, 1);
    m_column->addLayout(m_row, 1);
    m_floating = new ReaderSlidingChrome(*this, kFloatingMs, [this] { placeFloating(); });
    if (m_parts.topBar) {
        // The same factory makes both bars: true asks for the floating one, false in sync() for
        // the inline one.
        m_floating->setMake([this](QWidget* parent) -> QWidget* {
            return m_model ? m_parts.topBar(*m_model, true, parent) : nullptr;
        });
    }
    for (auto notice : {&ReaderModel::pagesChanged, &ReaderModel::positionChanged,
                        &ReaderModel::chromeChanged, &ReaderModel::settingsChanged})
        connect(&model, notice, this, &ReaderRootView::sync);
    sync();
}

ReaderRootView::~ReaderRootView() = default;

void ReaderRootView::sync() {
    if (!m_model)
        return;
    const ReaderModel& model = *m_model;
    const bool full = model.windowFull();
    const bool panel = m_parts.panelShown && m_parts.panelShown(model);

    // Inline above the pages in a window, also in panel mode.
    if (!full && !m_topBar && m_parts.topBar) {
        m_topBar = m_parts.topBar(*m_model, false, this);
        if (m_topBar) {
            m_column->insertWidget(0, m_topBar);
            m_topBar->show();
        }
    } else if (full && m_topBar) {
        drop(m_topBar);
    }
    m_floating->setShown(full && model.chrome() && !panel);

    // A new issue, or the other side, gets a rail of its own.
    QString rail;
    if (model.showRail() && !model.pages().isEmpty()) {
        const QString issue = QString::number(model.chapter() ? model.chapter()->id : 0);
        rail = (model.railBottom() ? u"rail-b-"_s : u"rail-"_s) + issue;
    }
    // The identity is stored even if the factory is empty or returns null, so a failed rail is not
    // asked for again until the issue or side changes. Issue 42 gives "rail-42" at the left and
    // "rail-b-42" at the bottom.
    if (rail != m_railIdentity) {
        m_railIdentity = rail;
        drop(m_rail);
        if (!rail.isEmpty() && m_parts.rail) {
            m_rail = m_parts.rail(*m_model, model.railBottom(), this);
            if (m_rail) {
                // A bottom rail joins the stage's own column, which leaves the comments pane
                // beside both at full height.
                if (model.railBottom())
                    m_stageColumn->addWidget(m_rail);
                else
                    m_row->insertWidget(0, m_rail);
                m_rail->show();
            }
        }
    }

    const bool comments = model.showComments() && model.chapter().has_value();
    // An existing pane is kept when the issue changes; it goes only when comments are turned off
    // or no chapter is open.
    if (comments && !m_comments && m_parts.commentsPane) {
        m_comments = m_parts.commentsPane(*m_model, this);
        if (m_comments) {
            m_row->addWidget(m_comments);
            m_comments->show();
        }
    } else if (!comments && m_comments) {
        drop(m_comments);
    }
}

void ReaderRootView::placeFloating() {
    QWidget* bar = m_floating->widget();
    if (!bar)
        return;
    const int h = bar->hasHeightForWidth() ? bar->heightForWidth(width()) : bar->sizeHint().height();
    // With a bar 48 high, progress 0.25 leaves 36 points out of view, so the top is at -36;
    // progress 1 puts it at 0.
    bar->setGeometry(0, -int(std::lround(ReaderSlidingChrome::slide(h, m_floating->progress()))), width(), h);
    bar->raise();
}

void ReaderRootView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), ReaderColors::background());
}

void ReaderRootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloating();
}

} // namespace ludora
