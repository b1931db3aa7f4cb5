#include "reader/views/ReaderStage.h"

#include "components/Icons.h"
#include "components/TextLabel.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderColumnView.h"
#include "reader/views/ReaderZoomView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kProgressHeight = 3;

// The capsule buttons of the reader, in its own dark colours whatever the
// application's theme.
class ReaderPillButton final : public QAbstractButton {
public:
    ReaderPillButton(const QString& title, bool prominent, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_prominent(prominent) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(title);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(ReaderColors::font(13, QFont::DemiBold));
        return QSize(metrics.horizontalAdvance(text()) + 36, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = m_prominent ? ReaderColors::accent() : QColor(255, 255, 255, 26);
        if (isDown())
            fill.setAlphaF(fill.alphaF() * 0.8);
        p.setPen(m_prominent ? Qt::NoPen : QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(m_prominent ? QColor(Qt::white) : ReaderColors::foreground());
        p.setFont(ReaderColors::font(13, QFont::DemiBold));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_prominent;
};

void paintSpinner(QPainter& p, QPointF centre, double radius, double angle, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.rotate(angle);
    for (int i = 0; i < 12; ++i) {
        QColor c = colour;
        c.setAlphaF(0.15 + 0.85 * i / 11.0);
        p.setPen(QPen(c, std::max(1.5, radius / 5), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -radius * 0.55), QPointF(0, -radius));
        p.rotate(30);
    }
    p.restore();
}

} // namespace

// Stage ----------------------------------------------------------------

ReaderStage::ReaderStage(ReaderModel& model, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_model(&model), m_close(std::move(close)), m_overlay(new ReaderStageOverlay(this)),
      m_error(new ReaderErrorBlock(
          [this] {
              if (m_model)
                  m_model->stop();
              if (m_close)
                  m_close();
          },
          [this] {
              if (m_model)
                  m_model->load();
          },
          this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setPalette(ReaderColors::palette());
    m_error->hide();
    connect(&model, &ReaderModel::changed, this, &ReaderStage::sync);
}

ReaderStage::~ReaderStage() = default;

ReaderColumnView* ReaderStage::column() const {
    return m_column;
}

ReaderZoomView* ReaderStage::zoom() const {
    return m_zoom;
}

QString ReaderStage::pagedKey(qint64 issue, quint64 pageSet, int spread, qsizetype spreads) {
    return QString::number(issue) + u'-' + QString::number(pageSet) + u'-' + QString::number(spread) + u'-' +
           QString::number(spreads);
}

void ReaderStage::sync() {
    if (!m_model)
        return;
    const ReaderModel& model = *m_model;
    syncPresentation();
    const bool loaded = model.chapter().has_value();
    m_overlay->setDim(model.dimAmount());
    if (!loaded && !model.error())
        m_overlay->setState(ReaderStageOverlay::State::opening);
    else if (loaded && model.loading())
        m_overlay->setState(ReaderStageOverlay::State::loading);
    else
        m_overlay->setState(ReaderStageOverlay::State::none);
    const qsizetype count = model.pages().size();
    const double fraction = count ? double(model.current() + 1) / double(count) : 0.0;
    m_overlay->setProgress(fraction, model.paged() && model.rtl(), loaded);
    const bool showError = !loaded && model.error().has_value();
    if (showError && m_error->message() != *model.error()) {
        m_error->setMessage(*model.error());
        place();
    }
    m_error->setVisible(showError);
    update();
}

void ReaderStage::syncPresentation() {
    const ReaderModel& model = *m_model;
    QString identity;
    if (model.chapter() && !model.pages().isEmpty()) {
        const QString issue = QString::number(model.chapter()->id);
        // The page set's generation names the pages, never their address:
        // refreshed addresses for the same issue make a new column.
        if (model.paged())
            identity = u"paged-"_s + issue;
        else
            identity = u"column-"_s + issue + u'-' + QString::number(model.pageSet());
    }
    if (identity != m_identity) {
        m_identity = identity;
        delete m_column;
        delete m_zoom;
        if (identity.startsWith(u"column-"_s)) {
            m_column = new ReaderColumnView(*m_model, this);
            m_column->setPalette(ReaderColors::palette());
        } else if (identity.startsWith(u"paged-"_s)) {
            m_zoom = new ReaderZoomView(*m_model, ReaderZoomView::Role::paged, this);
            m_zoom->setPalette(ReaderColors::palette());
        }
        place();
        for (QWidget* w : {static_cast<QWidget*>(m_column), static_cast<QWidget*>(m_zoom)}) {
            if (w) {
                w->show();
                w->lower();
            }
        }
    }
    if (m_column)
        m_column->setLayoutKey(QString::number(model.columnMax()) + u'|' +
                               (model.columnFill() ? u"true"_s : u"false"_s));
    if (m_zoom) {
        ReaderZoomView::Inputs in;
        const int spread = model.spreadContaining(model.current());
        if (spread < model.spreads().size()) {
            for (int index : model.spreads()[spread])
                if (index < model.pages().size())
                    in.pages.append(model.pages()[index]);
        }
        in.key = pagedKey(model.chapter()->id, model.pageSet(), spread, model.spreads().size());
        in.fit = model.fit();
        in.rtl = model.rtl();
        m_zoom->apply(in);
    }
}

void ReaderStage::place() {
    const QRect r = rect();
    if (m_column)
        m_column->setGeometry(r);
    if (m_zoom)
        m_zoom->setGeometry(r);
    m_overlay->setGeometry(r);
    m_overlay->raise();
    const QSize hint = m_error->sizeHint();
    const int w = std::min(r.width() - 48, std::max(hint.width(), 420));
    const int h = m_error->hasHeightForWidth() ? m_error->heightForWidth(w) : hint.height();
    m_error->setGeometry(QRect((r.width() - w) / 2, (r.height() - h) / 2, w, h));
    m_error->raise();
}

void ReaderStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_model ? ReaderColors::stageBackground(m_model->background()) : QColor(Qt::black));
}

void ReaderStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
    if (m_model) {
        m_model->setStageSize(width(), height());
        sync();
    }
}

// Overlay --------------------------------------------------------------

ReaderStageOverlay::ReaderStageOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_progressAnimation.setDuration(200);
    m_progressAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_progressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        update(progressRect().toAlignedRect().adjusted(-2, -2, 2, 2) | QRect(0, height() - 4, width(), 4));
    });
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ReaderStageOverlay::setDim(double amount) {
    if (amount == m_dim)
        return;
    m_dim = amount;
    update();
}

void ReaderStageOverlay::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    if (state == State::none)
        m_spin.stop();
    else if (m_spin.state() != QAbstractAnimation::Running)
        m_spin.start();
    update();
}

void ReaderStageOverlay::setProgress(double fraction, bool fromRight, bool shown) {
    fraction = std::max(0.0, fraction);
    m_fromRight = fromRight;
    if (shown != m_progressShown) {
        m_progressShown = shown;
        update();
    }
    if (fraction == m_progressTarget)
        return;
    m_progressTarget = fraction;
    m_progressAnimation.stop();
    if (!isVisible()) {
        m_progress = fraction;
        return;
    }
    m_progressAnimation.setStartValue(m_progress);
    m_progressAnimation.setEndValue(fraction);
    m_progressAnimation.start();
}

QRectF ReaderStageOverlay::progressRect() const {
    if (!m_progressShown)
        return {};
    const double w = width() * m_progress;
    const double x = m_fromRight ? width() - w : 0;
    return QRectF(x, height() - kProgressHeight, w, kProgressHeight);
}

void ReaderStageOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_dim > 0)
        p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(m_dim * 255))));
    const double angle = m_spin.currentValue().toDouble();
    if (m_state == State::opening) {
        const QFont font = ReaderColors::font(13);
        const QFontMetrics metrics(font);
        const QPointF centre(width() / 2.0, height() / 2.0 - 16);
        paintSpinner(p, centre, 16, angle, ReaderColors::muted());
        p.setFont(font);
        p.setPen(ReaderColors::muted());
        p.drawText(QRectF(0, centre.y() + 16 + 12, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   u"Opening…"_s);
    } else if (m_state == State::loading) {
        const QFont font = ReaderColors::font(12, QFont::Medium);
        const QFontMetrics metrics(font);
        const QString text = u"Opening…"_s;
        const double w = 14 + 12 + 8 + metrics.horizontalAdvance(text) + 14;
        const double h = std::max(12, metrics.height()) + 16;
        const QRectF pill((width() - w) / 2, 16, w, h);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(QColor(30, 34, 48, 215));
        p.drawRoundedRect(pill, h / 2, h / 2);
        paintSpinner(p, QPointF(pill.left() + 14 + 6, pill.center().y()), 6, angle, ReaderColors::foreground());
        p.setFont(font);
        p.setPen(ReaderColors::foreground());
        p.drawText(QRectF(pill.left() + 14 + 12 + 8, pill.top(), metrics.horizontalAdvance(text) + 2, h),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const QRectF line = progressRect();
    if (!line.isEmpty()) {
        QColor accent = ReaderColors::accent();
        accent.setAlphaF(0.85);
        p.fillRect(line, accent);
    }
}

// Error block ----------------------------------------------------------

ReaderErrorBlock::ReaderErrorBlock(std::function<void()> back, std::function<void()> retry, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24 + 72 + 12, 24, 24);
    layout->setSpacing(12);
    auto* title = new TextLabel(u"This issue couldn’t open"_s, ReaderColors::font(17, QFont::Bold),
                                Palette::Role::darkInk, this);
    title->setColor(ReaderColors::foreground());
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text = new TextLabel(QString(), ReaderColors::font(13), Palette::Role::darkInk2, this);
    m_text->setColor(ReaderColors::muted());
    m_text->setMaxLines(0);
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text->setMaximumWidth(420);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    m_back = new ReaderPillButton(u"Back"_s, false, this);
    m_retry = new ReaderPillButton(u"Try again"_s, true, this);
    row->addWidget(m_back);
    row->addWidget(m_retry);
    row->addStretch();
    layout->addWidget(title);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addLayout(row);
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
}

QString ReaderErrorBlock::message() const {
    return m_text->text();
}

void ReaderErrorBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - 72) / 2.0, 24, 72, 72);
    QColor soft = ReaderColors::accent();
    soft.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawEllipse(circle);
    const QPixmap icon = Icons::pixmap(u"wifi.exclamationmark"_s, 28, ReaderColors::accent(), devicePixelRatioF());
    p.drawPixmap(QPointF(circle.center().x() - 14, circle.center().y() - 14), icon);
}

} // namespace ludora
