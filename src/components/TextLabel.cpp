/*
 * Breaks plain text into lines and paints them, with two layers of cache between the text and the
 * painter. Size hints, heightForWidth and paintEvent go through laidOut, which keeps the lines of
 * a few widths per label and falls back on elidedLines, whose larger cache the GUI thread shares
 * between labels. Height and drawing therefore agree on the lines for a width. The per-label
 * entries are matched on width alone, so a setter that changes the text, the font or the line
 * limit has to call forgetLines; colour and alignment need just a repaint.
 */
#include "components/TextLabel.h"
#include "service/TextFunctions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QThread>
#include <cmath>

namespace ludora {

namespace {

struct Laid {
    QStringList lines;
    bool elided = false;
};

Laid layOut(const QString& text, const QFont& font, int width, int maxLines) {
    Laid laid;
    bool* elided = &laid.elided;
    QStringList& lines = laid.lines;
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs.at(p);
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            any = true;
            // The line has no extent until it is given a width; textLength, read below, depends on
            // this call.
            line.setLineWidth(width);
            const int start = line.textStart();
            // True while the last permitted line is being placed: with maxLines 2, once one line
            // is stored. The whole remainder of the paragraph is then elided, not just the wrapped
            // part, so the ellipsis comes at the right edge instead of after the last word that
            // happened to fit.
            if (maxLines > 0 && lines.size() == maxLines - 1) {
                const QString rest = paragraph.mid(start);
                const bool more =
                    line.textStart() + line.textLength() < paragraph.size() || p + 1 < paragraphs.size();
                if (more) {
                    QString cut = rest;
                    // When the remainder fits, elidedText would return it unchanged and the
                    // paragraphs after it would vanish without a sign. The added ellipsis shows
                    // that more follows; if it makes the line too wide, elidedText cuts again.
                    if (p + 1 < paragraphs.size() && metrics.horizontalAdvance(rest) <= width)
                        cut = rest + QStringLiteral(" \u2026");
                    lines << metrics.elidedText(cut, Qt::ElideRight, width);
                    if (elided)
                        *elided = true;
                    layout.endLayout();
                    return laid;
                }
            }
            // Wrapping leaves the space at the break in the line, which would push right-aligned
            // or centred text off its place. Leading spaces of a paragraph go as well.
            lines << paragraph.mid(start, line.textLength()).trimmed();
        }
        layout.endLayout();
        // A blank paragraph keeps its place: without a limit, "a\n\nb" comes out as three lines,
        // the middle one empty.
        if (!any)
            lines << QString();
        if (maxLines > 0 && lines.size() >= maxLines) {
            if (p + 1 < paragraphs.size() && elided)
                *elided = true;
            break;
        }
    }
    return laid;
}

// Screen readers read a label as static text named by what it shows,
// unless it was given a name of its own.
class TextLabelAccessible final : public QAccessibleWidget {
public:
    explicit TextLabelAccessible(TextLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    // The name is taken from the full text, not from the elided lines, so what the ellipsis hides
    // on screen is still passed on.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return accessibleText(static_cast<const TextLabel*>(widget())->text());
        return accessibleText(QAccessibleWidget::text(kind));
    }
};

// Qt asks with the class names of an object, from its own class up through its bases, so a
// subclass of TextLabel gets this interface too unless another factory answers first. Returning
// nullptr lets Qt go on looking.
QAccessibleInterface* textLabelAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String(TextLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new TextLabelAccessible(static_cast<TextLabel*>(object));
    return nullptr;
}

} // namespace

// The static cache has no lock, so it is used on the application's thread alone; other threads lay
// out afresh on each call. A QCoreApplication must exist, since its thread is what the caller's is
// compared with. Empty text gives no lines at all, not one empty line.
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines, bool* elided) {
    if (elided)
        *elided = false;
    if (text.isEmpty())
        return {};
    // Painted lists lay out the same few texts on every frame; the GUI
    // thread keeps the last few thousand.
    static QCache<QString, Laid> recent(4000);
    const bool gui = QThread::currentThread() == QCoreApplication::instance()->thread();
    // Width and line limit belong to the key because either one changes the breaks. The text comes
    // last, as it may contain the separator itself.
    const QString key =
        gui ? font.key() % u'|' % QString::number(width) % u'|' % QString::number(maxLines) % u'|' % text
            : QString();
    if (gui) {
        if (const Laid* hit = recent.object(key)) {
            if (elided)
                *elided = hit->elided;
            return hit->lines;
        }
    }
    Laid laid = layOut(text, font, width, maxLines);
    if (elided)
        *elided = laid.elided;
    // Copied before the move below empties `laid`. The cache owns the object it is given and
    // deletes it when newer entries push it out.
    QStringList lines = laid.lines;
    if (gui)
        recent.insert(key, new Laid(std::move(laid)));
    return lines;
}

TextLabel::TextLabel(QWidget* parent) : QWidget(parent), m_font(Palette::font(13)) {
    // The static initialiser runs once, so the first label installs the factory for all later
    // ones.
    static const bool factory = [] {
        QAccessible::installFactory(&textLabelAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

TextLabel::TextLabel(const QString& text, const QFont& font, Palette::Role color, QWidget* parent)
    : TextLabel(parent) {
    // Plain assignments are enough here: nothing has been measured or laid out yet, so no cache
    // needs dropping.
    m_text = text;
    m_font = font;
    m_role = color;
}

void TextLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    // One line is as tall for any text: only a new width needs a layout
    // pass, and only where the layout reads the width.
    const bool relayout = m_maxLines != 1 || text.isEmpty() != m_text.isEmpty();
    // An Ignored horizontal policy means the layout does not read the width hint, so measuring
    // both texts would be wasted work.
    const bool width = !relayout && sizePolicy().horizontalPolicy() != QSizePolicy::Ignored;
    // The sizes a layout takes, the widget's own minimum included.
    const auto sizes = [this] {
        return std::pair(sizeHint().expandedTo(minimumSize()), minimumSizeHint().expandedTo(minimumSize()));
    };
    // Measured before m_text changes, because sizes() reads the current text. A counter going from
    // "12" to "34" in a font with equal digit widths compares equal afterwards and causes no
    // layout pass, only a repaint.
    const auto before = width ? sizes() : std::pair<QSize, QSize>();
    m_text = text;
    m_widest.reset();
    forgetLines();
    if (relayout || (width && sizes() != before))
        updateGeometry();
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void TextLabel::setTextFont(const QFont& font) {
    m_font = font;
    m_widest.reset();
    forgetLines();
    updateGeometry();
    update();
}

void TextLabel::setColorRole(Palette::Role role) {
    m_role = role;
    update();
}

void TextLabel::setColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

QColor TextLabel::currentColor() const {
    return m_color.value_or(Palette::color(m_role));
}

void TextLabel::setMaxLines(int lines) {
    // A negative limit becomes 0, no limit. m_widest is kept, since the widest paragraph does not
    // depend on the limit.
    m_maxLines = qMax(0, lines);
    forgetLines();
    updateGeometry();
    update();
}

void TextLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

int textLineHeight(const QFont& font) {
    return qCeil(QFontMetricsF(font).height());
}

int TextLabel::lineHeight() const {
    return textLineHeight(m_font);
}

// A fresh entry has width -1, which laidOut can't match because it raises each request to at least
// 1.
void TextLabel::forgetLines() {
    for (WidthLines& entry : m_lines)
        entry = WidthLines();
}

// The four entries are reused in turn, so a fifth width overwrites the oldest. The returned
// reference is good only until its slot is refilled or forgotten: copy from it or finish with it
// before asking for another width.
const TextLabel::WidthLines& TextLabel::laidOut(int width) const {
    width = qMax(1, width);
    for (const WidthLines& entry : m_lines)
        if (entry.width == width)
            return entry;
    WidthLines& entry = m_lines.at(m_nextLines);
    m_nextLines = (m_nextLines + 1) % m_lines.size();
    entry.width = width;
    entry.lines = elidedLines(m_text, m_font, width, m_maxLines, &entry.elided);
    return entry;
}

QStringList TextLabel::linesForWidth(int width) const {
    return laidOut(width).lines;
}

bool TextLabel::isElided(int width) const {
    return laidOut(width).elided;
}

QSize TextLabel::sizeHint() const {
    if (!m_widest) {
        const QFontMetricsF metrics(m_font);
        qreal widest = 0;
        const QStringList paragraphs = m_text.split(u'\n');
        for (const QString& p : paragraphs)
            widest = qMax(widest, metrics.horizontalAdvance(p));
        m_widest = widest;
    }
    // The spare pixel keeps rounding from eliding or wrapping text at its own hint: an advance of
    // 80.3 gives 82. Labels of several lines stop at 420 and grow in height instead.
    int w = qCeil(*m_widest) + 1;
    if (m_maxLines != 1)
        w = qMin(w, 420);
    if (m_text.isEmpty())
        return {0, m_maxLines == 1 ? lineHeight() : 0};
    return {w, heightForWidth(w)};
}

// About four characters, or less for shorter text, so a layout may squeeze the label and leave the
// rest to the ellipsis.
QSize TextLabel::minimumSizeHint() const {
    if (m_text.isEmpty())
        return {0, 0};
    return {qMin(sizeHint().width(), QFontMetrics(m_font).averageCharWidth() * 4), lineHeight()};
}

int TextLabel::heightForWidth(int width) const {
    if (m_text.isEmpty())
        return m_maxLines == 1 ? lineHeight() : 0;
    return static_cast<int>(laidOut(width).lines.size()) * lineHeight();
}

void TextLabel::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(currentColor());
    const QStringList& lines = laidOut(width()).lines;
    const int lh = lineHeight();
    int y = 0;
    // Centres the lines as one block: two lines of 16 in a height of 60 start at 14. Any other
    // vertical alignment starts at the top.
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - static_cast<int>(lines.size()) * lh) / 2;
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        p.drawText(QRect(0, y, width(), lh),
                   static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), line);
        y += lh;
    }
}

} // namespace ludora
