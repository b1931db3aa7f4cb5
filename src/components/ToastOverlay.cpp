/*
 * Slides a card in and out at the bottom of a host widget, with its shadow in a separate sibling.
 * showToast and clearToast set m_id and steer one shared animation, whose m_progress drives
 * position, card opacity and shadow opacity together. The buttons and the timer clear the card
 * first and emit afterwards, so the owner hears of a toast the overlay has already let go. An
 * event filter on the host keeps the card placed and on top.
 */
#include "components/ToastOverlay.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/Shadow.h"
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kShadowPad = 36; // room for the shadow around the card
constexpr int kBottomMargin = 22;
constexpr int kSideMargin = 20;
constexpr int kIconSize = 16;

class ToastIcon final : public QWidget {
public:
    // Symbol and colour are read from the overlay at paint time, so a change of toast needs only
    // an update() here. The widget is 18 pixels square, which leaves one pixel around the icon.
    explicit ToastIcon(ToastOverlay* overlay, QWidget* parent) : QWidget(parent), m_overlay(overlay) {
        setFixedSize(kIconSize + 2, kIconSize + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(QPointF(1, 1), Icons::pixmap(m_overlay->iconSymbol(), kIconSize, m_overlay->iconColor(),
                                                  devicePixelRatioF()));
    }

private:
    ToastOverlay* m_overlay;
};

// The card's shadow; a sibling below it so that clicks beside the card reach
// the window.
class ToastShadow final : public QWidget {
public:
    explicit ToastShadow(QWidget* host) : QWidget(host) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Set by the overlay's animation, which then calls update(). The card's opacity effect does
    // not reach a sibling, so the shadow has to fade by itself.
    qreal opacity = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(opacity);
        // Undoes the padding added in reposition: for a card 560 wide this widget is 632 wide, and
        // 36 off each side gives the card's own rectangle again.
        const QRectF card(kShadowPad, kShadowPad, width() - 2 * kShadowPad, height() - 2 * kShadowPad);
        drawDropShadow(p, card, 12, QColor(0, 0, 0, 64), 16, QPointF(0, 6), devicePixelRatioF());
    }
};

QAccessibleInterface* toastAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String(ToastOverlay::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

// The shadow is a child of the host, not of the card, so that it can lie beneath the card; the
// host owns both.
ToastOverlay::ToastOverlay(QWidget* host)
    : QWidget(host), m_host(host), m_shadow(new ToastShadow(host)), m_icon(new ToastIcon(this, this)),
      m_text(new TextLabel({}, Palette::font(13), Palette::Role::ink, this)),
      m_action(new PillButton({}, PillButtonStyle{false, true}, this)),
      m_close(new GhostButton(u"xmark"_s, GhostButtonStyle{22, Palette::Role::ink2}, this)) {
    static const bool factory = [] {
        QAccessible::installFactory(&toastAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setAttribute(Qt::WA_TranslucentBackground);
    m_shadow->hide();
    m_text->setMaxLines(kMaxLines);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_close->setSymbolSize(10);
    m_close->setToolTip(u"Close"_s);
    m_close->setAccessibleName(u"Close"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_action, 0, Qt::AlignVCenter);
    row->addWidget(m_close, 0, Qt::AlignVCenter);

    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { expireToast(m_timerId); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { dismiss(false); });
    connect(m_action, &QAbstractButton::clicked, this, [this] { dismiss(true); });

    m_animation.setDuration(200);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toReal();
        reposition();
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
            effect->setOpacity(m_progress);
        static_cast<ToastShadow*>(m_shadow)->opacity = m_progress;
        m_shadow->update();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // Entrance and exit share this animation, and the progress reached tells them apart. An
        // exit cut short by a new toast does not get here, since stopping an animation midway does
        // not emit finished.
        if (m_progress <= 0.0) {
            hide();
            m_shadow->hide();
        }
        // The effect renders through a pixmap; drop it once the card stands.
        if (m_progress >= 1.0)
            setGraphicsEffect(nullptr);
    });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    if (host)
        host->installEventFilter(this);
    hide();
}

// Takes effect from the next new toast; a timer already running keeps its length.
void ToastOverlay::setDurations(int plainMs, int withActionMs) {
    m_plainMs = plainMs;
    m_actionMs = withActionMs;
}

std::optional<quint64> ToastOverlay::shownId() const {
    return m_id;
}

QString ToastOverlay::iconSymbol() const {
    return m_error ? u"exclamationmark.triangle.fill"_s : u"checkmark.circle.fill"_s;
}

QColor ToastOverlay::iconColor() const {
    return m_error ? Palette::danger() : Palette::accent();
}

QColor ToastOverlay::borderColor() const {
    if (!m_error)
        return Palette::line();
    QColor c = Palette::danger();
    c.setAlphaF(0.6);
    return c;
}

void ToastOverlay::showToast(quint64 id, const QString& text, const std::optional<QString>& actionTitle,
                             bool isError) {
    // Clearing empties m_id, so an id shown again after that counts as new and gets its full time
    // once more. While it is still up, the same id changes texts, icon and button but leaves timer
    // and animation alone.
    const bool fresh = !m_id || *m_id != id;
    m_id = id;
    m_error = isError;
    // A message of any length would be laid out whole on the GUI thread.
    const QString shown = shortenedText(text, kMaxMessageChars);
    m_text->setText(shown);
    setAccessibleName(accessibleText(shown));
    if (actionTitle) {
        m_action->setText(*actionTitle);
        m_action->show();
    } else {
        m_action->hide();
    }
    m_icon->update();
    if (fresh) {
        // Every toast stays its full time from its own appearance.
        m_timerId = id;
        // Starting a running timer restarts it, so the time-out of the toast being replaced is
        // dropped.
        m_timer.start(actionTitle ? m_actionMs : m_plainMs);
        if (m_progress >= 1.0 && isVisible())
            m_progress = 0.35; // a replacement comes in from part way
        // An effect left from an unfinished slide is kept. A new one is given the current progress
        // at once, because its default opacity would otherwise show until the first animation
        // step.
        if (!graphicsEffect()) {
            auto* effect = new QGraphicsOpacityEffect(this);
            effect->setOpacity(m_progress);
            setGraphicsEffect(effect);
        }
        m_shadow->show();
        show();
        raiseAboveSiblings();
        animateTo(1.0);
        // Read out at once, wherever the focus is.
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // Needed for an unchanged id too: new text may wrap to a different number of lines and change
    // the card's height.
    reposition();
    update();
}

// Emits nothing, so the owner can call it without being asked to clear in return. With m_id empty,
// a click on the card while it slides out does nothing.
void ToastOverlay::clearToast() {
    if (!m_id)
        return;
    m_id.reset();
    m_timer.stop();
    // The effect was dropped when the card came to rest, so the fade out needs a new one.
    if (!graphicsEffect()) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(m_progress);
        setGraphicsEffect(effect);
    }
    animateTo(0.0);
}

// Starts from the present progress, so a change of direction halfway carries on from there without
// a jump.
void ToastOverlay::animateTo(qreal end) {
    m_animation.stop();
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(end);
    m_animation.start();
}

void ToastOverlay::dismiss(bool runAction) {
    if (!m_id)
        return;
    // Copied because clearToast resets m_id. Clearing comes before the signals, so a slot that
    // calls clearToast in reply returns at once, and one that shows a new toast does not have it
    // cleared here.
    const quint64 id = *m_id;
    clearToast();
    Q_EMIT clearRequested(id);
    if (runAction)
        Q_EMIT actionRequested(id);
}

void ToastOverlay::expireToast(quint64 id) {
    // A toast replaced or closed meanwhile is left alone.
    if (!m_id || *m_id != id)
        return;
    clearToast();
    Q_EMIT clearRequested(id);
}

QRect ToastOverlay::cardRect() const {
    return geometry();
}

// In a host of 800 by 600, a card 50 high is 560 wide at x 120 and rests at y 528, which is 600
// less 22 less 50. At progress 0 the travel adds 72, which puts it at y 600, just out of sight.
void ToastOverlay::reposition() {
    if (!m_host)
        return;
    const int available = m_host->width() - 2 * kSideMargin;
    // The floor of 120 wins over the side margins, so in a very narrow host the card may reach
    // past the edges.
    const int cardWidth = qMax(120, qMin(kMaxWidth, available));
    // The height follows the wrapped text at this width but does not fall below what the icon and
    // buttons need.
    const int h = qMax(layout()->heightForWidth(cardWidth), layout()->minimumSize().height());
    // Moves in from the bottom edge while it fades in.
    const int travel = qRound((1.0 - m_progress) * (h + kBottomMargin));
    const int x = (m_host->width() - cardWidth) / 2;
    const int y = m_host->height() - kBottomMargin - h + travel;
    setGeometry(x, y, cardWidth, h);
    m_shadow->setGeometry(x - kShadowPad, y - kShadowPad, cardWidth + 2 * kShadowPad, h + 2 * kShadowPad);
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        reposition();
        if (isVisible())
            raiseAboveSiblings();
    }
    // A child added later is stacked above the card, so the card is raised again. The event is
    // passed on, not consumed.
    if (watched == m_host && event->type() == QEvent::ChildAdded && isVisible())
        raiseAboveSiblings();
    return QWidget::eventFilter(watched, event);
}

// The order matters: the card is raised last and ends on top, with the shadow right below it.
void ToastOverlay::raiseAboveSiblings() {
    m_shadow->raise();
    raise();
}

void ToastOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    QPainterPath path;
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside the widget.
    path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // No blur behind widgets: a nearly opaque surface stands in for the material.
    QColor fill = Palette::surface();
    fill.setAlphaF(0.96);
    p.fillPath(path, fill);
    QPen pen(borderColor(), 1);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.drawPath(path);
}

} // namespace ludora
