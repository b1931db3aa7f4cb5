/*
 * Builds one comment row and switches it between its text and a cover bar. The constructor lays
 * out both, and refresh shows exactly one of them, as isCovered decides from the comment's flags,
 * the parent's reveal choice and an earlier click. State changes go through setReported and
 * uncover, which set a flag and call refresh, so the widgets follow the flags. Colours are handled
 * apart: applyColors sets the text's palette, while the avatar and the cover look theirs up at
 * each paint.
 */
#include "components/CommentRow.h"
#include "service/TextFunctions.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// A 32-pixel disc with the initial in its centre. It reads the palette while painting and keeps no
// colour, so a repaint is enough after an appearance change.
class Avatar final : public QWidget {
public:
    Avatar(QString initial, QWidget* parent) : QWidget(parent), m_initial(std::move(initial)) {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accent());
        p.drawEllipse(rect());
        p.setFont(Palette::font(13, QFont::Bold));
        p.setPen(Palette::onAccent());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_initial);
    }

private:
    QString m_initial;
};

// The comment's text: selectable, wrapped; its minimum is one line, so the
// layout sizes it by its height for the actual width.
class BodyLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {60, fontMetrics().height()}; }
};

// The muted bar over a covered comment; a click uncovers it.
class CoverButton final : public QAbstractButton {
public:
    CoverButton(QString text, QWidget* parent) : QAbstractButton(parent), m_text(std::move(text)) {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAccessibleName(m_text);
    }
    // Layouts ask this before they call heightForWidth. The size policy set in the constructor
    // does not carry the height-for-width flag, so without this override a wrapped text would not
    // get its full height.
    bool hasHeightForWidth() const override { return true; }
    // Layouts ask again and again for the same widths: the text is wrapped
    // once per width and font.
    int heightForWidth(int width) const override {
        const QFont font = font12();
        // The cache is keyed by width alone, so a changed font has to empty it. The text needs no
        // check because it is set once, in the constructor.
        if (font != m_measuredFont) {
            m_measuredFont = font;
            m_heights.clear();
        }
        if (const auto known = m_heights.constFind(width); known != m_heights.cend())
            return *known;
        const QFontMetrics metrics(font);
        // The padding on both sides, the icon and a gap of 6 come off the width: 300 leaves 300 -
        // 20 - 13 - 6 = 261 for the text. The lower bound of 1 keeps a very narrow width from
        // giving a negative rectangle. paintEvent subtracts the same amounts, and the two must
        // stay equal or the text wraps differently from what was measured.
        const int textWidth = qMax(1, width - 2 * kPad - kIcon - 6);
        const QRect r = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, m_text);
        const int height = qMax(r.height(), kIcon) + 2 * kPad;
        // Keeps the cache small while a window is dragged through many widths: it is emptied once
        // it holds 17 heights, before the new one goes in.
        if (m_heights.size() > 16)
            m_heights.clear();
        m_heights.insert(width, height);
        return height;
    }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }
    QSize minimumSizeHint() const override { return {80, heightForWidth(80)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, Palette::surface3());
        const QColor ink = Palette::ink2();
        const QFontMetrics metrics(font12());
        // Centres the icon on the first line of text, not on the whole bar: with a line height of
        // 17 it starts at 10 + (17 - 13) / 2 = 12.
        const int firstLine = kPad + (metrics.height() - kIcon) / 2;
        p.drawPixmap(QPointF(kPad, firstLine),
                     Icons::pixmap(u"eye.slash"_s, kIcon, ink, devicePixelRatioF()));
        p.setFont(font12());
        p.setPen(ink);
        p.drawText(QRect(kPad + kIcon + 6, kPad, width() - 2 * kPad - kIcon - 6, height() - 2 * kPad),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
    }

private:
    static constexpr int kPad = 10;
    static constexpr int kIcon = 13;
    static QFont font12() { return Palette::font(12.5, QFont::Normal, true); }
    QString m_text;
    mutable QFont m_measuredFont;
    mutable QHash<int, int> m_heights; // by width
};

} // namespace

// Narrows the range from both ends, so "\t ana " becomes "ana" and gives "A". A name of nothing
// but spaces and tabs ends with start equal to end, and so with the question mark.
QString CommentRow::initial(const QString& name) {
    const QString trimmed = [&] {
        qsizetype start = 0, end = name.size();
        auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
        while (start < end && blank(name.at(start)))
            ++start;
        while (end > start && blank(name.at(end - 1)))
            --end;
        return name.mid(start, end - start);
    }();
    if (trimmed.isEmpty())
        return u"?"_s;
    // The first user-perceived character, so accents and pairs stay whole.
    return leftCharacters(trimmed, 1).toUpper();
}

// A comment that is both a spoiler and ahead gets the issue text, because `ahead` is tested first.
QString CommentRow::coverText(const CommentItem& item) {
    QString text = item.ahead ? u"About issue "_s % item.issueLabel %
                                    u", which you haven\u2019t read yet. Tap to show anyway."_s
                              : u"Spoiler. Tap to reveal."_s;
    text.replace(u"Tap"_s, u"Click"_s, Qt::CaseSensitive);
    return text;
}

// m_item is declared first and so initialised first; the labels and the cover read it, not the
// parameter, which has been moved from by then. The name, time, text and cover start without a
// parent and get this row as theirs when their layouts join the row's layout.
CommentRow::CommentRow(CommentItem item, bool reveal, std::function<void()> onReport, bool reported,
                       QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_reveal(reveal), m_onReport(std::move(onReport)),
      m_reported(reported), m_name(new TextLabel(bidiIsolated(m_item.name),
                                                 Palette::font(13, QFont::DemiBold), Palette::Role::ink)),
      m_meta(new TextLabel(m_item.timeAgo(), Palette::font(11.5), Palette::Role::ink2)),
      m_body(new BodyLabel), m_cover(new CoverButton(coverText(m_item), nullptr)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(new Avatar(initial(m_item.name), this), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* meta = new QHBoxLayout;
    meta->setContentsMargins(0, 0, 0, 0);
    meta->setSpacing(8);
    m_name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Without a name the time starts the line, not a gap; the avatar says "?".
    if (m_item.name.trimmed().isEmpty())
        m_name->hide();
    meta->addWidget(m_name, 0, Qt::AlignBottom);
    meta->addWidget(m_meta, 0, Qt::AlignBottom);
    meta->addStretch(1);
    // Without a callback there is no button, and m_report stays null; refresh checks for that.
    if (m_onReport) {
        m_report = new GhostButton(u"flag"_s, GhostButtonStyle{24, Palette::Role::ink3}, this);
        m_report->setSymbolSize(13);
        // A click only calls the callback. The row does not mark itself as reported: the owner
        // does so through setReported.
        connect(m_report, &QAbstractButton::clicked, this, [this] {
            if (m_onReport && !m_reported)
                m_onReport();
        });
        meta->addWidget(m_report, 0, Qt::AlignVCenter);
    }
    column->addLayout(meta);

    // QLabel would otherwise guess the format, and a comment containing tags could be shown as
    // rich text instead of as typed.
    m_body->setTextFormat(Qt::PlainText);
    m_body->setText(m_item.body);
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_body->setFont(Palette::font(13));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // a new policy would drop the word wrap's flag
    m_body->setSizePolicy(policy);
    column->addWidget(m_body);
    column->addWidget(m_cover);
    // The header knows the cover only as a QWidget, since its class is local to this source; the
    // cast holds because the constructor creates a CoverButton there.
    connect(static_cast<QAbstractButton*>(m_cover), &QAbstractButton::clicked, this, &CommentRow::uncover);
    row->addLayout(column, 1);

    applyColors();
    connect(&Appearance::instance(), &Appearance::changed, this, &CommentRow::applyColors);
    // Has to come after the layouts are joined: setVisible(true) on a label that still had no
    // parent would open it as a window of its own.
    refresh();
}

// Nothing sets m_shown back to false, so a comment once uncovered stays so for the life of the
// row.
bool CommentRow::isCovered() const {
    return (m_item.spoiler || m_item.ahead) && !m_shown && !m_reveal;
}

void CommentRow::setReported(bool reported) {
    m_reported = reported;
    refresh();
}

void CommentRow::uncover() {
    m_shown = true;
    refresh();
}

void CommentRow::applyColors() {
    // Starts from the label's present palette, so the roles not set here keep their colours.
    QPalette p = m_body->palette();
    p.setColor(QPalette::WindowText, Palette::ink());
    p.setColor(QPalette::Text, Palette::ink());
    p.setColor(QPalette::Highlight, Palette::accent());
    p.setColor(QPalette::HighlightedText, Palette::onAccent());
    m_body->setPalette(p);
    // Repaints the children along with the row, which is how the avatar and the cover pick up new
    // colours.
    update();
}

void CommentRow::refresh() {
    const bool covered = isCovered();
    m_cover->setVisible(covered);
    m_body->setVisible(!covered);
    if (m_report) {
        m_report->setSymbol(m_reported ? u"flag.fill"_s : u"flag"_s);
        // Disabling blocks further clicks; setReported(false) makes the button usable again.
        m_report->setEnabled(!m_reported);
        const QString name = m_reported ? u"Reported"_s : u"Report comment"_s;
        m_report->setToolTip(name);
        m_report->setAccessibleName(name);
    }
}

} // namespace ludora
