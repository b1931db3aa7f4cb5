/*
 * Draws the auto-scroll capsule and passes its button clicks to the model. A click only changes
 * the model; the texts are read back in sync, which runs on the model's notices and then measures,
 * places and repaints the pill. Opacity takes a second path: enter and leave events start a fade,
 * and each of its steps goes through setOpacity to the capsule and the three child buttons alike.
 * The row's widths are summed separately in sizeHint, levelX, placeButtons and drawLook, so a
 * change to the row must be made in all four.
 */
#include "reader/views/chrome/ReaderAutoPill.h"

#include "components/Icons.h"
#include "reader/model/ReaderAutoScroll.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/chrome/ReaderChromeButton.h"
#include "reader/views/chrome/ReaderChromeColors.h"
#include "reader/views/chrome/ReaderHoverRegions.h"

#include "reader/views/chrome/ReaderSpeedValue.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kIcon = 16; // a symbol beside 14-point text
constexpr int kLevelWidth = 16;

QFont titleFont() {
    return ReaderChromeColors::font(12, QFont::DemiBold);
}

QFont levelFont() {
    return ReaderChromeColors::font(12, QFont::Bold);
}

ReaderChromeButton* pillButton(const QString& symbol, const QString& help, QWidget* parent) {
    auto* b = new ReaderChromeButton(parent);
    b->setStyle({24, false});
    b->setSymbol(symbol);
    b->setHelp(help);
    return b;
}

} // namespace

ReaderAutoPill::ReaderAutoPill(ReaderModel& model, QWidget* parent) : QWidget(parent), m_model(&model) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A screen reader hears the pill as a spin box: the speed level as its
    // value, what runs as its description, and its buttons inside.
    setAccessibleName(u"Auto-scroll speed"_s);
    showSpeedAsValue(this, model);
    // The buttons must exist before the first sync below, which measures and places them.
    m_slower = pillButton(u"minus"_s, u"Slower (−)"_s, this);
    m_faster = pillButton(u"plus"_s, u"Faster (+)"_s, this);
    m_stop = pillButton(u"pause.fill"_s, u"Stop auto-scroll (A)"_s, this);
    connect(m_slower, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setSpeed(m_model->speed() - 1);
    });
    connect(m_faster, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setSpeed(m_model->speed() + 1);
    });
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->stopAuto();
    });

    m_fade.setDuration(200);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toDouble()); });

    ReaderHoverRegions::of(model).watch(this);
    for (auto notice :
         {&ReaderModel::pagesChanged, &ReaderModel::chromeChanged, &ReaderModel::settingsChanged})
        connect(&model, notice, this, &ReaderAutoPill::sync);
    sync();
    setOpacity(targetOpacity());
}

// Full while the pointer is on the pill or the chrome is shown, otherwise 0.45. Once the model is
// gone, only the pointer counts.
double ReaderAutoPill::targetOpacity() const {
    return m_hover || (m_model && m_model->chrome()) ? 1.0 : kFaded;
}

void ReaderAutoPill::sync() {
    if (!m_model)
        return;
    const ReaderModel& m = *m_model;
    const QString title =
        m.paged() ? u"Auto · "_s + QString::number(ReaderAutoScroll::pagedInterval(m.speed())) + u" s"_s
                  : u"Auto-scroll"_s;
    // The model counts speeds from 0 and the reader sees them from 1: speed 0 shows as level 1.
    const QString level = QString::number(m.speed() + 1);
    // Both texts start empty, so the first sync always gets in here; later notices that change
    // neither text skip the layout.
    if (title != m_title || level != m_level) {
        const bool levelChanged = level != m_level;
        m_title = title;
        m_level = level;
        updateGeometry();
        adjustSize();
        // A hidden widget gets its resize event only when it is shown, so the buttons are placed
        // here as well as in resizeEvent.
        placeButtons();
        update();
        setAccessibleDescription(title);
        if (levelChanged && m_model)
            announceSpeedChange(this, *m_model);
    }
    // The chrome's own changes come with the model's timing.
    if (m_fade.state() != QAbstractAnimation::Running)
        setOpacity(targetOpacity());
}

// Rounded up, so that a fraction of a pixel is not cut from the title. It must measure with the
// font drawLook uses.
int ReaderAutoPill::textWidth() const {
    return int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(m_title)));
}

// With a title 60 wide and buttons 28 wide (size 24 plus 2 on each side), this gives 210 by 30:
// the title's width plus 150.
QSize ReaderAutoPill::sizeHint() const {
    // leading 10, icon, 4, title, 4, slower, 4, level, 4, faster, 4, stop, trailing 4
    const int w = 10 + kIcon + 4 + textWidth() + 4 + m_slower->sizeHint().width() + 4 + kLevelWidth + 4 +
                  m_faster->sizeHint().width() + 4 + m_stop->sizeHint().width() + 4;
    return {w, 24 + 2 * 3};
}

// A widget's painter opacity does not reach its children, so each button is given the same value
// to draw itself with.
void ReaderAutoPill::setOpacity(double opacity) {
    m_opacity = opacity;
    for (ReaderChromeButton* b : {m_slower, m_faster, m_stop})
        b->setFade(opacity);
    update();
}

void ReaderAutoPill::fadeTo(bool animated) {
    m_fade.stop();
    if (!animated) {
        setOpacity(targetOpacity());
        return;
    }
    // Starts from the opacity drawn now, so a fade turned round halfway, say at 0.7, goes on from
    // there without a jump.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(targetOpacity());
    m_fade.start();
}

// Moving on to one of the buttons sends the pill no leave event, since they are its children, so
// it stays lit while they are used.
void ReaderAutoPill::enterEvent(QEnterEvent* event) {
    m_hover = true;
    fadeTo(true);
    QWidget::enterEvent(event);
}

void ReaderAutoPill::leaveEvent(QEvent* event) {
    m_hover = false;
    fadeTo(true);
    QWidget::leaveEvent(event);
}

int ReaderAutoPill::levelX() const {
    return 10 + kIcon + 4 + textWidth() + 4 + m_slower->sizeHint().width() + 4;
}

void ReaderAutoPill::placeButtons() {
    // Their places follow the title's width.
    const int y = (height() - 24) / 2;
    // For a title 60 wide: slower at 94, the level at 126, faster at 146 and stop at 178, which
    // ends at 206 and leaves the trailing 4.
    int x = 10 + kIcon + 4 + textWidth() + 4;
    m_slower->setGeometry(QRect(QPoint(x, y), m_slower->sizeHint()));
    x = levelX() + kLevelWidth + 4;
    m_faster->setGeometry(QRect(QPoint(x, y), m_faster->sizeHint()));
    x += m_faster->sizeHint().width() + 4;
    m_stop->setGeometry(QRect(QPoint(x, y), m_stop->sizeHint()));
}

void ReaderAutoPill::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

void ReaderAutoPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn again only when it fades or its texts change, not as pages move.
    m_look.paint(p, *this, {{m_opacity}, m_title + u'|' + m_level, {}},
                 [this](QPainter& look) { drawLook(look); });
}

// Whatever is read here must also be in the key paintEvent hands to the cache, or a change to it
// would not be seen.
void ReaderAutoPill::drawLook(QPainter& p) const {
    const QRectF level(levelX(), 0, kLevelWidth, height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // Half a pixel in on each side, so the outline, 1 wide and centred on its path, stays inside
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, QColor(21, 29, 50, 230)); // no blur behind: nearly opaque
    p.setPen(QPen(ReaderChromeColors::white(0.12), 1));
    p.drawPath(capsule);
    p.drawPixmap(
        QPointF(10, (height() - kIcon) / 2.0),
        Icons::pixmap(u"play.circle.fill"_s, kIcon, ReaderChromeColors::accent(), devicePixelRatioF()));
    p.setPen(ReaderChromeColors::foreground());
    p.setFont(titleFont());
    p.drawText(QRectF(10 + kIcon + 4, 0, textWidth(), height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    p.setFont(levelFont());
    p.drawText(level, Qt::AlignCenter, m_level);
}

} // namespace ludora
