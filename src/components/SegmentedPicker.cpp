/*
 * Draws a track with exclusive buttons laid on it and keeps one current index in step with them. A
 * click or an arrow key checks a segment, its toggled signal reaches the picker, and the picker
 * stores the index and emits `picked`. setCurrent() goes the other way: it stores the index first
 * and checks the button with its signals blocked, so nothing is emitted. Segments are placed by
 * hand on each resize, and both painters ask drawsDark() for their colours.
 */
#include "components/SegmentedPicker.h"

#include "components/ButtonStyles.h"
#include "components/Palette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace ludora {

namespace {

constexpr int kHeight = 28;
constexpr int kInset = 2;
constexpr qreal kRadius = 7;
constexpr int kTextPadding = 8;

QFont segmentFont() {
    return Palette::font(12.5, QFont::DemiBold);
}

class Segment final : public QAbstractButton {
public:
    Segment(const QString& title, SegmentedPicker* parent) : QAbstractButton(parent), m_picker(parent) {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        trackKeyboardFocus(this);
    }

    // Three paddings are asked for while painting keeps only two clear, so a segment at this width
    // has 8 pixels to spare before its title is elided: a title 50 wide asks for 74 and has 58 to
    // be drawn in.
    QSize sizeHint() const override {
        const QFontMetrics metrics(segmentFont());
        return {metrics.horizontalAdvance(text()) + 3 * kTextPadding, kHeight - 2 * kInset};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // As radio buttons: every arrow chooses the neighbour, in the reading
        // direction, without wrapping; also from a segment that is not the
        // chosen one.
        int step = 0;
        const bool reversed = layoutDirection() == Qt::RightToLeft;
        switch (event->key()) {
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Down:
            step = 1;
            break;
        case Qt::Key_Left:
            step = reversed ? 1 : -1;
            break;
        case Qt::Key_Right:
            step = reversed ? -1 : 1;
            break;
        default:
            QAbstractButton::keyPressEvent(event);
            return;
        }
        // Accepted before the modifier check, so an arrow with Ctrl or Shift held ends here and
        // does not travel on to a parent. The keypad flag is let through, as arrows on the numeric
        // keypad carry it.
        event->accept();
        if (event->modifiers() & ~Qt::KeypadModifier)
            return;
        int index = 0;
        // segment() answers null outside the list. That bounds this search, and below it turns a
        // step before the first or past the last segment into a no-op.
        while (m_picker->segment(index) && m_picker->segment(index) != this)
            ++index;
        QAbstractButton* next = m_picker->segment(index + step);
        if (!next || !next->isEnabled())
            return;
        // Focus moves even when the neighbour is already checked; only an unchecked one is
        // clicked, and that click leads to `picked` through its toggled signal.
        next->setFocus(Qt::TabFocusReason);
        if (!next->isChecked())
            next->click();
    }

    void paintEvent(QPaintEvent*) override {
        const bool dark = m_picker->drawsDark();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.5);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            QPainterPath shape;
            // The track's radius less the inset, 7 - 2 = 5, keeps these corners concentric with
            // the track's.
            shape.addRoundedRect(r, kRadius - kInset, kRadius - kInset);
            p.fillPath(shape, Palette::color(Palette::Role::surface, dark));
            p.setPen(QPen(Palette::color(Palette::Role::line, dark), 1));
            p.drawPath(shape);
        }
        if (showsFocusRing(this)) {
            p.setPen(QPen(Palette::color(Palette::Role::accent, dark), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - kInset, kRadius - kInset);
        }
        p.setFont(segmentFont());
        p.setPen(Palette::color(isChecked() ? Palette::Role::ink : Palette::Role::ink2, dark));
        // Room at both ends; a title that still does not fit is elided
        // rather than drawn against the segment's edge.
        const QRect room = rect().adjusted(kTextPadding, 0, -kTextPadding, 0);
        const QString shown = QFontMetrics(segmentFont()).elidedText(text(), Qt::ElideRight, room.width());
        p.drawText(room, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, shown);
    }

private:
    SegmentedPicker* m_picker;
};

} // namespace

SegmentedPicker::SegmentedPicker(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles.at(i), this);
        // Done before the connection below, so building the picker emits no `picked`.
        segment->setChecked(i == 0);
        m_segments.append(segment);
        connect(segment, &QAbstractButton::toggled, this, [this, i](bool on) {
            // Exclusive buttons toggle in pairs. The one going off is ignored, so a change is
            // reported once, by the one going on.
            if (!on || m_current == int(i))
                return;
            m_current = int(i);
            update();
            Q_EMIT picked(int(i));
        });
    }
    connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SegmentedPicker::setCurrent(int index) {
    if (index < 0) {
        // None: a stored value that matches no segment. Exclusive buttons
        // cannot be unchecked, so the exclusion is lifted meanwhile.
        if (m_current < 0)
            return;
        m_current = -1;
        for (QAbstractButton* segment : std::as_const(m_segments)) {
            const QSignalBlocker quiet(segment);
            segment->setAutoExclusive(false);
            segment->setChecked(false);
            segment->setAutoExclusive(true);
            segment->update();
        }
        return;
    }
    if (index >= m_segments.size() || index == m_current)
        return;
    m_current = index;
    // The blocker covers only the chosen segment; the one that goes off still emits
    // toggled(false), which the handler in the constructor ignores.
    const QSignalBlocker quiet(m_segments.at(index));
    m_segments.at(index)->setChecked(true); // auto-exclusive: the others go off
    for (QAbstractButton* other : std::as_const(m_segments))
        other->update();
}

void SegmentedPicker::setFixedAppearance(std::optional<bool> dark) {
    m_fixedDark = dark;
    update();
    for (QAbstractButton* segment : std::as_const(m_segments))
        segment->update();
}

bool SegmentedPicker::drawsDark() const {
    return m_fixedDark.value_or(Palette::isDark());
}

QSize SegmentedPicker::sizeHint() const {
    int width = 2 * kInset;
    for (const QAbstractButton* segment : m_segments)
        width += segment->sizeHint().width() + kInset;
    return {width, kHeight};
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.6);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(track, Palette::color(Palette::Role::surface2, drawsDark()));
    p.setPen(QPen(Palette::color(Palette::Role::line, drawsDark()), 1));
    p.drawPath(track);
}

void SegmentedPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSegments();
}

void SegmentedPicker::placeSegments() {
    const qsizetype n = m_segments.size();
    if (n == 0)
        return;
    // Room for the segments alone, with both outer insets and the n - 1 gaps taken off: at width
    // 300 with three segments, 300 - 4 - 4 = 292.
    const int room = width() - 2 * kInset - int(n - 1) * kInset;
    QList<int> natural;
    int widest = 0;
    int total = 0;
    for (const QAbstractButton* segment : std::as_const(m_segments)) {
        natural.append(segment->sizeHint().width());
        widest = std::max(widest, natural.last());
        total += natural.last();
    }
    // Equal segments while the widest title fits in an equal share; past
    // that each keeps its own width and the rest is shared out, so a long
    // title takes room from short ones instead of meeting its edge.
    QList<int> widths(n, room / int(n));
    // With a room of 292 and natural widths of 40, 60 and 150, three times the widest is 450, so
    // the spare 42 adds 14 to each: 54, 74 and 164. In a room of 200 nothing is spare and each
    // shrinks in proportion, to 32, 48 and 120.
    if (widest * int(n) > room) {
        const int spare = room - total;
        for (qsizetype i = 0; i < n; ++i)
            widths[i] =
                spare >= 0 ? natural.at(i) + spare / int(n) : natural.at(i) * room / std::max(total, 1);
    }
    // Whatever division leaves goes to the last segment, so the track ends flush.
    int used = 0;
    for (qsizetype i = 0; i < n - 1; ++i)
        used += widths.at(i);
    // Equal shares of 292 among three give 97, 97 and then 98 here.
    widths[n - 1] = room - used;
    int x = kInset;
    for (qsizetype i = 0; i < n; ++i) {
        m_segments.at(i)->setGeometry(x, kInset, std::max(widths.at(i), 0), kHeight - 2 * kInset);
        x += widths.at(i) + kInset;
    }
}

void SegmentedPicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace ludora
