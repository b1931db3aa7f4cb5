/*
 * Measures and draws the chrome's buttons, and the divider between them. Setters store what
 * changed and ask for a new layout or a repaint; contentWidth adds up symbol, gap, label and
 * padding, and both sizeHint and drawLook build on it, so the measured size and the drawn
 * positions agree. Painting goes through a cache whose key is made in paintEvent, and drawLook
 * runs to fill it. The on state is never changed by a click: it changes through setOn or setStyle,
 * called from outside.
 */
#include "reader/views/chrome/ReaderChromeButton.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "reader/views/chrome/ReaderChromeColors.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ludora {

namespace {
constexpr int kSymbolPixels = 16; // a symbol beside 14-point text
constexpr double kSymbolGap = 4;
} // namespace

// On outranks pressed, and pressed outranks hover; a button that is on looks the same with or
// without the pointer over it.
QColor ReaderChromeButtonStyle::fill(bool on, bool pressed, bool hover) {
    if (on)
        return pressed ? QColor(255, 112, 89, 71) : QColor(255, 112, 89, 41); // 0.28, 0.16
    if (pressed)
        return ReaderChromeColors::white(0.16);
    if (hover)
        return ReaderChromeColors::white(0.09);
    return ReaderChromeColors::white(0);
}

QColor ReaderChromeButtonStyle::foreground(bool on) {
    return on ? ReaderChromeColors::accent() : ReaderChromeColors::foreground();
}

QFont ReaderChromeButtonStyle::labelFont() {
    return ReaderChromeColors::font(14, QFont::Medium);
}

ReaderChromeButton::ReaderChromeButton(QWidget* parent) : QAbstractButton(parent) {
    // Reached with Tab; a click leaves the keyboard with the pages.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("ludoraReaderControl", true);
    trackKeyboardFocus(this);
}

// Only the size affects the layout; a change of the on state needs just the repaint.
void ReaderChromeButton::setStyle(ReaderChromeButtonStyle style) {
    const bool resized = style.size != m_style.size;
    m_style = style;
    if (resized)
        updateGeometry();
    update();
}

void ReaderChromeButton::setOn(bool on) {
    if (m_style.on == on)
        return;
    m_style.on = on;
    if (isCheckable())
        setChecked(on); // announces the change
    update();
}

// Checkable must be set first, because Qt ignores setChecked on a button that is not checkable.
void ReaderChromeButton::setToggle(bool toggle) {
    setCheckable(toggle);
    if (toggle)
        setChecked(m_style.on);
}

void ReaderChromeButton::setSymbol(const QString& symbol) {
    if (m_symbol == symbol)
        return;
    // Taken before the symbol changes, so that resized can compare the old size with the new one.
    const QSize before = sizeHint();
    m_symbol = symbol;
    resized(before);
    update();
}

void ReaderChromeButton::setLabel(const QString& text, const QFont& font) {
    if (m_label == text && m_labelFont == font)
        return;
    const QSize before = sizeHint();
    m_label = text;
    // The metrics are kept with the font data they found, so a new page
    // number is measured at once; measured here, not in every size asked
    // and every look drawn.
    if (m_labelFont != font || !m_labelMetrics) {
        m_labelFont = font;
        m_labelMetrics.emplace(font);
    }
    m_labelAdvance = labelAdvance(text);
    resized(before);
    update();
}

// Needs m_labelMetrics for any text that is not empty: setLabel creates them first, and
// setMinimumLabelWidth checks for them.
double ReaderChromeButton::labelAdvance(const QString& text) const {
    if (text.isEmpty())
        return 0;
    // The page counter changes on every turn and is nearly always narrower
    // than its minimum width, where its advance changes nothing: the
    // characters' own advances show that without shaping the text. Kerning
    // moves their sum by far less than the margin kept here.
    if (m_minimumLabelWidth > 0 && text.size() <= 24) {
        double sum = 0;
        bool plain = true;
        for (const QChar c : text) {
            plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
            if (!plain)
                break;
            sum += m_labelMetrics->horizontalAdvance(c);
        }
        // With a minimum of 60, a sum of 40 gives 46 and is returned; a sum of 53 gives 60.3, so
        // the text is measured properly. The rough sum is never seen, since contentWidth and
        // drawLook use the larger of advance and minimum.
        if (plain && sum * 1.1 + 2 < m_minimumLabelWidth)
            return sum;
    }
    return m_labelMetrics->horizontalAdvance(text);
}

void ReaderChromeButton::setLabelPadding(double padding) {
    if (m_labelPadding == padding)
        return;
    m_labelPadding = padding;
    updateGeometry();
}

void ReaderChromeButton::setMinimumLabelWidth(double width) {
    if (m_minimumLabelWidth == width)
        return;
    // Set before the advance is worked out again, because labelAdvance chooses between sum and
    // full measure by it. A rough sum kept from a larger minimum could otherwise become the width
    // in use.
    m_minimumLabelWidth = width;
    if (m_labelMetrics)
        m_labelAdvance = labelAdvance(m_label);
    updateGeometry();
}

void ReaderChromeButton::resized(QSize before) {
    // A new page number in a label of the same width lays nothing out again.
    if (sizeHint() != before)
        updateGeometry();
}

void ReaderChromeButton::setHelp(const QString& help) {
    // The tooltip and the accessible name are compared too, so a value set past this method is put
    // right by the next call.
    if (m_help == help && toolTip() == help && accessibleName() == help)
        return;
    m_help = help;
    // The help texts are the program's own, never the service's.
    setToolTip(help);
    setAccessibleName(help);
}

void ReaderChromeButton::setFade(double opacity) {
    if (m_fade == opacity)
        return;
    m_fade = opacity;
    update();
}

// The gap counts only between a symbol and a label. Symbol, label 30 wide and padding 5 make 16 +
// 4 + 30 + 10 = 60.
double ReaderChromeButton::contentWidth() const {
    double w = 0;
    if (!m_symbol.isEmpty())
        w += kSymbolPixels;
    if (!m_label.isEmpty()) {
        if (w > 0)
            w += kSymbolGap;
        w += std::max(m_labelAdvance, m_minimumLabelWidth);
    }
    return w + 2 * m_labelPadding;
}

// The style's size is the least width before side padding: a lone symbol at size 34 gives 38 by
// 34, and a content width of 60 gives 64 by 34.
QSize ReaderChromeButton::sizeHint() const {
    const double frame = std::max(m_style.size, contentWidth());
    return {int(std::ceil(frame + 2 * ReaderChromeButtonStyle::kSidePadding)), int(std::ceil(m_style.size))};
}

QRectF ReaderChromeButton::capsule() const {
    return {rect()};
}

QColor ReaderChromeButton::currentFill() const {
    return ReaderChromeButtonStyle::fill(m_style.on, isDown(), m_hover);
}

bool ReaderChromeButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos); // the whole capsule, not only the symbol
}

void ReaderChromeButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ReaderChromeButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ReaderChromeButton::changeEvent(QEvent* event) {
    // A button disabled under the pointer must not stay lit from the hover that began before.
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            m_hover = false;
        update();
    }
    QAbstractButton::changeEvent(event);
}

void ReaderChromeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The two dim each other: a disabled button in a container faded to 0.45 is drawn at about
    // 0.16.
    const double opacity = m_fade * (isEnabled() ? 1 : ReaderChromeButtonStyle::kDisabledOpacity);
    // Hover and press reach the cache key only as this colour, so hovering a button that is on
    // draws no new look.
    const QColor fill = currentFill();
    const bool ring = showsFocusRing(this);
    // Everything the look depends on; the size and ratio the cache checks.
    ReaderPaintCache::Key key{{opacity, double(fill.rgba()), double(ring), double(m_style.on), m_style.size,
                               m_labelPadding, m_minimumLabelWidth},
                              m_symbol + u'|' + m_label,
                              m_labelFont};
    m_look.paint(p, *this, std::move(key), [&](QPainter& look) { drawLook(look, opacity, fill, ring); });
}

// Opacity, fill and ring come in as arguments, so the look is drawn with the same values its key
// was made from.
void ReaderChromeButton::drawLook(QPainter& p, double opacity, const QColor& fill, bool ring) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    const QRectF r = capsule();
    const double radius = r.height() / 2;
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        p.fillPath(shape, fill);
    }
    if (ring) {
        // The pen is 1.5 wide and centred on its path, so moving in by 0.75 keeps the whole ring
        // inside the widget.
        p.setPen(QPen(ReaderChromeColors::accent(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), radius - 0.75, radius - 0.75);
    }
    const QColor ink = ReaderChromeButtonStyle::foreground(m_style.on);
    // The padding is the same on both sides, so the content is centred without it. In a button 64
    // wide with content 60 and padding 5, the symbol starts at 32 - 25 = 7 and the label at 27.
    double x = r.center().x() - (contentWidth() - 2 * m_labelPadding) / 2;
    if (!m_symbol.isEmpty()) {
        const QPixmap symbol = Icons::pixmap(m_symbol, kSymbolPixels, ink, devicePixelRatioF());
        p.drawPixmap(QPointF(x, r.center().y() - kSymbolPixels / 2.0), symbol);
        x += kSymbolPixels + kSymbolGap;
    }
    if (!m_label.isEmpty()) {
        p.setFont(m_labelFont);
        p.setPen(ink);
        // The text is centred in the reserved width, so the symbol stays put while a label below
        // the minimum changes.
        const double w = std::max(m_labelAdvance, m_minimumLabelWidth);
        p.drawText(QRectF(x, r.top(), w, r.height()), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    }
}

ReaderIcon::ReaderIcon(const QString& symbol, const QString& help, bool on, double size,
                       std::function<void()> action, QWidget* parent)
    : ReaderChromeButton(parent) {
    setStyle({size, on});
    setSymbol(symbol);
    setHelp(help);
    // Without an action nothing is connected, since calling an empty std::function would throw.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [run = std::move(action)] { run(); });
}

ReaderSeparator::ReaderSeparator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks on the divider go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReaderSeparator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // One pixel wide at 4 of the hinted 9, which leaves 4 on each side, and centred vertically if
    // the row is taller than 20.
    p.fillRect(QRectF(4, (height() - 20) / 2.0, 1, 20), ReaderChromeColors::white(0.14));
}

} // namespace ludora
