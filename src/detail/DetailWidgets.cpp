/*
 * Small self-painted building blocks: a capsule button, a link-like text button, a progress bar, a
 * clickable row, a symbol and a box that centres its content. Size hints and paint events work
 * from the same stored look, font and sizes, so a change to the arithmetic in one needs the
 * matching change in the other. Colours are read from the palette at paint time, which is why a
 * plain repaint is enough when Appearance reports a change. The centring box paints nothing; it
 * passes size questions and layout requests between its content and its parent.
 */
#include "detail/DetailWidgets.h"

#include "components/Icons.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

void drawSymbol(QPainter& p, const QString& symbol, const QRectF& box, int size, const QColor& color,
                qreal dpr) {
    const QPixmap pix = Icons::pixmap(symbol, size, color, dpr);
    // The pixmap is measured in device pixels, so it is divided by its ratio before centring: 32
    // pixels at ratio 2 take up 16 logical units.
    const QSizeF shown(pix.width() / pix.devicePixelRatio(), pix.height() / pix.devicePixelRatio());
    p.drawPixmap(QPointF(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2), pix);
}

} // namespace

// ---- DetailPillButton ----

DetailPillButton::DetailPillButton(Look look, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_look(std::move(look)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // With a fixed policy a layout gives the button exactly its size hint, so whatever changes the
    // hint has to call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    m_animation.setDuration(120);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_press = v.toReal();
        update();
    });
    // Each run starts from the current m_press, not from 0 or 1, so a release halfway through the
    // press eases back without a jump.
    auto animate = [this](bool down) {
        m_animation.stop();
        m_animation.setStartValue(m_press);
        m_animation.setEndValue(down ? 1.0 : 0.0);
        m_animation.start();
    };
    connect(this, &QAbstractButton::pressed, this, [animate] { animate(true); });
    connect(this, &QAbstractButton::released, this, [animate] { animate(false); });
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// Replaces the text and the leading symbol; nullopt removes the symbol, and the trailing one stays
// as it is. Equal content returns early, sparing a relayout and a repaint.
void DetailPillButton::setContent(const QString& text, std::optional<Symbol> leading) {
    // Presence is compared first, so by the time the fields are read either both symbols exist or
    // the new one is absent and nothing is dereferenced.
    const bool sameLeading =
        leading.has_value() == m_look.leading.has_value() &&
        (!leading || (leading->name == m_look.leading->name && leading->role == m_look.leading->role &&
                      leading->size == m_look.leading->size));
    if (text == this->text() && sameLeading)
        return;
    m_look.leading = std::move(leading);
    setText(text);
    updateGeometry();
    update();
}

// Measures the text once and keeps the result for sizeHint() and paintEvent(). setText() is not
// virtual and cannot clear the cache, so the text and font it was measured with are stored and
// compared on each call.
qreal DetailPillButton::textAdvance() const {
    const QString shown = text();
    if (!m_advance || m_advanceText != shown || m_advanceFont != m_look.font) {
        m_advance = shown.isEmpty() ? 0 : QFontMetricsF(m_look.font).horizontalAdvance(shown);
        m_advanceText = shown;
        m_advanceFont = m_look.font;
    }
    return *m_advance;
}

QSize DetailPillButton::sizeHint() const {
    const QFontMetricsF metrics(m_look.font);
    qreal content = 0;
    int parts = 0;
    if (m_look.leading) {
        content += m_look.leading->size;
        ++parts;
    }
    if (!text().isEmpty()) {
        content += textAdvance();
        ++parts;
    }
    if (m_look.trailing) {
        content += m_look.trailing->size;
        ++parts;
    }
    // Spacing goes only between parts that exist: three parts have two gaps, one part has none,
    // and max() keeps an empty button from getting a negative gap.
    content += std::max(0, parts - 1) * m_look.spacing;
    const int pad = m_look.style.horizontalPadding() + m_look.extraPadding;
    const int h = std::max({m_look.minimumHeight, m_look.style.minimumHeight(), qCeil(metrics.height())});
    // The minimum width excludes the padding, which is added to it here. The height is the last
    // lower bound, so a pill with only a symbol never gets narrower than it is tall.
    const int w = std::max({qCeil(content) + 2 * pad, m_look.minimumWidth + 2 * pad, h});
    return {w, h};
}

void DetailPillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // The style gets an empty string because the label and symbols are drawn below, where they can
    // be placed and elided together.
    m_look.style.paint(p, r, QString(), m_press, isEnabled());
    if (!isEnabled())
        p.setOpacity(0.5);
    const qreal dpr = devicePixelRatioF();
    const QFontMetricsF metrics(m_look.font);
    const qreal textWidth = textAdvance();
    qreal total = textWidth;
    int parts = text().isEmpty() ? 0 : 1;
    if (m_look.leading) {
        total += m_look.leading->size;
        ++parts;
    }
    if (m_look.trailing) {
        total += m_look.trailing->size;
        ++parts;
    }
    total += std::max(0, parts - 1) * m_look.spacing;
    const int pad = m_look.style.horizontalPadding() + m_look.extraPadding;
    const qreal available = r.width() - 2 * pad;
    // Spare room is split evenly: width 120, padding 12 and content 72 leave 96 available, so
    // drawing starts at 12 + 12 = 24. Content that is too wide starts at the padding.
    qreal x = r.left() + pad + std::max(0.0, (available - total) / 2);
    const QColor foreground = m_look.style.foreground();
    // On a prominent style, symbols in the ink role take the style's foreground to match the
    // label; symbols with other roles keep their own colour.
    auto symbolColor = [&](const Symbol& s) {
        return m_look.style.prominent && s.role == Palette::Role::ink ? foreground : Palette::color(s.role);
    };
    if (m_look.leading) {
        drawSymbol(p, m_look.leading->name, QRectF(x, r.top(), m_look.leading->size, r.height()),
                   m_look.leading->size, symbolColor(*m_look.leading), dpr);
        x += m_look.leading->size + m_look.spacing;
    }
    if (!text().isEmpty()) {
        // Space left for the text once the trailing symbol and its gap are reserved. With width
        // 100, padding 12, x at 34, a symbol of 16 and spacing 6 it is 100 - 12 - 34 - 22 = 32. It
        // can be negative on a very narrow button, hence the max() calls below.
        const qreal room =
            r.right() - pad - x - (m_look.trailing ? m_look.trailing->size + m_look.spacing : 0);
        p.setFont(m_look.font);
        p.setPen(foreground);
        // Most texts fit: eliding would only measure them again.
        const QString shown = textWidth <= room - 1.0 / 64
                                  ? text()
                                  : metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, room));
        p.drawText(QRectF(x, r.top(), std::max(0.0, room), r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // Advances by the width the text may use, so the trailing symbol follows a short text
        // closely and stays inside the padding after an elided one.
        x += std::min(textWidth, std::max(0.0, room)) + m_look.spacing;
    }
    if (m_look.trailing) {
        drawSymbol(p, m_look.trailing->name, QRectF(x, r.top(), m_look.trailing->size, r.height()),
                   m_look.trailing->size, symbolColor(*m_look.trailing), dpr);
    }
    if (showsFocusRing(this))
        m_look.style.paintFocusRing(p, r);
}

// Limits presses to the visible capsule. On a 100 by 40 button the point (2, 2) lies about 25 from
// the corner's centre at (20, 20), beyond the radius of 20, so it does not count.
bool DetailPillButton::hitButton(const QPoint& pos) const {
    QPainterPath capsule;
    const QRectF r(rect());
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return capsule.contains(QPointF(pos));
}

void DetailPillButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

// ---- DetailTextButton ----

DetailTextButton::DetailTextButton(const QString& text, const QFont& font, QWidget* parent)
    : QAbstractButton(parent), m_font(font) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize DetailTextButton::sizeHint() const {
    const QFontMetrics metrics(m_font);
    // The text is painted centred, so the extra 4 and 2 become a margin of 2 at the sides and 1
    // above and below.
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
}

void DetailTextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor color = Palette::accent();
    if (isDown())
        color.setAlphaF(0.7f);
    p.setFont(m_font);
    p.setPen(color);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (showsFocusRing(this)) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Palette::accent(), 1.5));
        // The inset is half the pen width, which keeps the whole stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
}

// ---- DetailProgressBar ----

DetailProgressBar::DetailProgressBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(6);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DetailProgressBar::setValue(double value) {
    // NaN and both infinities become 0; finite values are clamped, so 1.4 becomes 1. This has to
    // come before the comparison, because NaN equals nothing and would repaint on every call.
    value = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

// Draws the given value, not m_value, so it checks the range itself. The painter's state is saved
// and restored for the caller.
void DetailProgressBar::paint(QPainter& painter, const QRectF& rect, double value) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = rect.height() / 2;
    painter.setBrush(Palette::surface3());
    painter.drawRoundedRect(rect, radius, radius);
    const double v = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
    if (v > 0) {
        painter.setBrush(Palette::accent());
        // The fill is never narrower than it is high, so its ends stay round: 1% of a 100 by 4 bar
        // would be 1 wide and is drawn 4 wide. Zero draws no fill at all.
        painter.drawRoundedRect(
            QRectF(rect.topLeft(), QSizeF(std::max(rect.height(), rect.width() * v), rect.height())), radius,
            radius);
    }
    painter.restore();
}

void DetailProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Trimming one unit above and below leaves a bar 4 high in the widget's fixed height of 6.
    paint(p, QRectF(rect()).adjusted(0, 1, 0, -1), m_value);
}

// ---- DetailHoverRow ----

DetailHoverRow::DetailHoverRow(QMargins padding, int spacing, QWidget* parent)
    : QAbstractButton(parent), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(padding);
    m_row->setSpacing(spacing);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// The row's size comes from its layout, padding included, because the button's own text is never
// painted.
QSize DetailHoverRow::sizeHint() const {
    return m_row->sizeHint();
}

QSize DetailHoverRow::minimumSizeHint() const {
    return m_row->minimumSize();
}

void DetailHoverRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // isDown() keeps the background visible while the row is pressed from the keyboard with the
    // pointer elsewhere.
    if (m_hover || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::surface2());
        p.drawRoundedRect(r, 10, 10);
    }
    if (showsFocusRing(this)) {
        p.setPen(QPen(Palette::accent(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
}

void DetailHoverRow::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DetailHoverRow::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- DetailSymbol ----

DetailSymbol::DetailSymbol(QString symbol, int size, Palette::Role role, int frameWidth, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_size(size), m_role(role) {
    // The frame can be wider than the symbol, which is then centred in it, but never narrower, so
    // the symbol is not cut off.
    setFixedSize(std::max(frameWidth, size), size);
    // Lets clicks pass to the widget underneath, so a symbol placed on a button does not swallow
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DetailSymbol::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawSymbol(p, m_symbol, QRectF(rect()), m_size, Palette::color(m_role), devicePixelRatioF());
}

// ---- DetailCenteredBox ----

DetailCenteredBox::DetailCenteredBox(QWidget* content, int maxWidth, QWidget* parent)
    : QWidget(parent), m_content(content), m_maxWidth(maxWidth) {
    // The box becomes the content's parent and thus its owner. No layout is installed; place()
    // sets the geometry.
    content->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask for heightForWidth(), and wrapping content
    // would get the wrong height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize DetailCenteredBox::sizeHint() const {
    const QSize hint = m_content->sizeHint();
    return {std::min(hint.width(), m_maxWidth), heightForWidth(std::min(hint.width(), m_maxWidth))};
}

QSize DetailCenteredBox::minimumSizeHint() const {
    const QSize min = m_content->minimumSizeHint();
    // A minimum height of 0 leaves the height to heightForWidth(), which knows the actual width.
    return {std::min(min.width(), m_maxWidth), 0};
}

// Asks the content about the width it will really get: at width 900 with a maximum of 600, the
// height is that for 600.
int DetailCenteredBox::heightForWidth(int width) const {
    const int w = std::min(width, m_maxWidth);
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height();
}

bool DetailCenteredBox::event(QEvent* event) {
    // Arrives when the content's size hint changes, as the box has no layout to handle it.
    // updateGeometry() passes the news to the parent's layout; place() is still needed because the
    // box may keep its size and get no resize event.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void DetailCenteredBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void DetailCenteredBox::place() {
    const int w = std::min(width(), m_maxWidth);
    // Centres horizontally and fills the height: width 900 with a maximum of 600 puts the content
    // at x = 150. Below the maximum it starts at 0 and takes the full width.
    m_content->setGeometry((width() - w) / 2, 0, w, height());
}

} // namespace ludora
