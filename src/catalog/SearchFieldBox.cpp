/*
 * Draws a rounded search box as one widget around a frameless line edit, an icon and a clear mark.
 * The line edit holds the text and the focus; the box passes on its Return signal, shows the mark
 * while there is text, and repaints its outline when the focus moves. Colours that Qt stores in a
 * pixmap or palette are set again by applyLook when the appearance changes, while the outline and
 * fill are looked up at each paint.
 */
#include "catalog/SearchFieldBox.h"

#include "components/Icons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

constexpr int kIconPixels = 15;

// The round "clear" mark, faint, with a pointing cursor.
class ClearMark final : public QAbstractButton {
public:
    explicit ClearMark(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // Reachable by Tab, but a click does not take the focus.
        setFocusPolicy(Qt::TabFocus);
        setToolTip(u"Clear"_s);
        setAccessibleName(u"Clear"_s);
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor tint = underMouse() ? Palette::ink2() : Palette::ink3();
        p.drawPixmap(1, 1, Icons::pixmap(u"xmark.circle.fill"_s, 16, tint, devicePixelRatioF()));
        if (hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Palette::accent(), 1.5));
            // The inset is half the 1.5 pen, so the focus ring lies wholly inside the 18 by 18
            // widget instead of being clipped at its edge.
            p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

} // namespace

SearchFieldBox::SearchFieldBox(const QString& placeholder, Look look, QWidget* parent)
    : QWidget(parent), m_look(std::move(look)), m_icon(new QLabel(this)), m_field(new QLineEdit(this)),
      m_clear(new ClearMark(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m_look.padding);
    row->setSpacing(8);
    m_icon->setFixedSize(kIconPixels, kIconPixels);
    row->addWidget(m_icon);
    m_field->setFrame(false);
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(placeholder);
    m_field->setFont(Palette::font(m_look.fontPixels));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus events go to the line edit, not to this box, so the box has to watch for them to know
    // when to redraw its outline.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    row->addWidget(m_clear);
    m_clear->hide();
    setFocusProxy(m_field);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // textChanged also fires for setText, so words put in by code show the clear mark as typed
    // ones do.
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_clear->setVisible(!text.isEmpty()); });
    connect(m_field, &QLineEdit::returnPressed, this, &SearchFieldBox::returnPressed);
    // Clearing hides this mark through textChanged, so the focus is then put in the field
    // explicitly. cleared goes out last, when listeners already find the field empty.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_field->clear();
        m_field->setFocus(Qt::OtherFocusReason);
        Q_EMIT cleared();
    });
    connect(&Appearance::instance(), &Appearance::changed, this, &SearchFieldBox::applyLook);
    applyLook();
}

QString SearchFieldBox::text() const {
    return m_field->text();
}

void SearchFieldBox::setText(const QString& text) {
    m_field->setText(text);
}

void SearchFieldBox::applyLook() {
    m_icon->setPixmap(Icons::pixmap(m_look.symbol, kIconPixels, Palette::ink2(), devicePixelRatioF()));
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Palette::ink());
    pal.setColor(QPalette::PlaceholderText, Palette::ink3());
    m_field->setPalette(pal);
    update();
}

bool SearchFieldBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void SearchFieldBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side centres the 1 pixel pen on whole pixels: a box 200 wide is
    // outlined from 0.5 to 199.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool accent = m_look.accentWhenFocused && m_field->hasFocus();
    p.setPen(QPen(accent ? Palette::accent() : Palette::line(), 1));
    p.setBrush(Palette::color(m_look.fill));
    p.drawRoundedRect(box, m_look.radius, m_look.radius);
}

} // namespace ludora
