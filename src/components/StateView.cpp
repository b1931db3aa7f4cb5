/*
 * Paints and lays out a centred placeholder block with an icon or a turning arc, two texts and a
 * button. StateView keeps one Content, and both its constructor and setContent() end in rebuild(),
 * which copies that Content into the child widgets and decides which of them are visible. The icon
 * and the spinner occupy frames of equal size and are shown in turn, so switching between them
 * moves nothing below. Spinner advances its angle from a timer that follows its own show and hide
 * events, so rebuild() starts and stops it merely by changing visibility.
 */
#include "components/StateView.h"

#include "components/ButtonStyles.h"
#include "components/Icons.h"
#include "components/Palette.h"
#include "components/TextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace ludora {

namespace {

// The symbol at 28 in accent on an accentSoft circle of 72.
class IconCircle final : public QWidget {
public:
    explicit IconCircle(QWidget* parent) : QWidget(parent) {
        setFixedSize(72, 72);
        // Colours are looked up while painting, so a repaint is enough to follow a change of
        // appearance.
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }
    void setSymbol(const QString& symbol) {
        m_symbol = symbol;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accentSoft());
        p.drawEllipse(rect());
        constexpr int kSymbol = 28;
        const QPixmap icon = Icons::pixmap(m_symbol, kSymbol, Palette::accent(), devicePixelRatioF());
        // (72 - 28) / 2 puts the symbol's top left corner at 22, 22.
        p.drawPixmap(QPointF((width() - kSymbol) / 2.0, (height() - kSymbol) / 2.0), icon);
    }

private:
    QString m_symbol;
};

} // namespace

Spinner::Spinner(int diameter, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_timer(new QTimer(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps at 360: 60 ticks of 6 degrees at 16 ms make a turn in about a second.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void Spinner::setAlwaysDark(const QColor& arc) {
    m_darkArc = arc;
    update();
}

// The timer runs only between show and hide, so a hidden spinner causes no wake-ups.
void Spinner::showEvent(QShowEvent* event) {
    m_timer->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A diameter of 32 gives a pen of 3.2. The stroke is centred on its path, so insetting the
    // circle by a full pen width keeps it inside the square.
    const qreal pen = qMax(2.0, m_diameter / 10.0);
    const QRectF r = QRectF(0, 0, m_diameter, m_diameter)
                         .adjusted(pen, pen, -pen, -pen)
                         .translated((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0);
    QColor track = m_darkArc ? Palette::color(Palette::Role::ink3, true) : Palette::ink3();
    track.setAlphaF(0.25);
    p.setPen(QPen(track, pen, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(r);
    p.setPen(QPen(m_darkArc.value_or(Palette::ink2()), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise when positive. Negating the growing
    // angle therefore turns the 100 degree arc clockwise.
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

StateView::StateView(Content content, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_icon(new IconCircle(this)),
      m_spinner(new Spinner(32, this)),
      m_title(new TextLabel({}, Palette::font(17, QFont::Bold), Palette::Role::ink, this)),
      m_text(new TextLabel({}, Palette::font(13), Palette::Role::ink2, this)),
      m_button(new PillButton({}, PillButtonStyle{true, false}, this)) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 60, 24, 60);
    auto* column = new QWidget(this);
    column->setMaximumWidth(440 - 48);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    // The spinner sits in the same 72 × 72 frame as the icon.
    auto* spinnerFrame = new QWidget(column);
    spinnerFrame->setFixedSize(72, 72);
    auto* spinnerLayout = new QHBoxLayout(spinnerFrame);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    // rebuild() hides the spinner through its parent, which must be this frame by then and not the
    // StateView itself.
    m_spinner->setParent(spinnerFrame);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_icon->setParent(column);
    stack->addWidget(m_icon, 0, Qt::AlignHCenter);
    stack->addWidget(spinnerFrame, 0, Qt::AlignHCenter);
    m_title->setMaxLines(0);
    m_title->setAlignment(Qt::AlignHCenter);
    m_text->setMaxLines(0);
    m_text->setAlignment(Qt::AlignHCenter);
    stack->addWidget(m_title);
    stack->addWidget(m_text);
    // The button has 4 more above it than the stack's spacing.
    auto* buttonBox = new QVBoxLayout;
    buttonBox->setContentsMargins(0, 4, 0, 0);
    buttonBox->addWidget(m_button, 0, Qt::AlignHCenter);
    stack->addLayout(buttonBox);
    outer->addStretch(1);
    // The factor of 100 against 1 gives the column nearly all the width until it reaches its
    // maximum of 392; beyond that the two stretches share the rest and keep it centred.
    outer->addWidget(column, 100);
    outer->addStretch(1);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // Looked up at click time, so setContent() can swap the action without reconnecting.
        if (m_content.run)
            m_content.run();
    });
    rebuild();
}

void StateView::setContent(Content content) {
    m_content = std::move(content);
    rebuild();
}

// Needs both a label and a callback; a label alone leaves the button hidden.
bool StateView::showsButton() const {
    return m_content.action.has_value() && static_cast<bool>(m_content.run);
}
bool StateView::showsSpinner() const {
    return m_content.loading;
}

void StateView::rebuild() {
    static_cast<IconCircle*>(m_icon)->setSymbol(m_content.icon);
    m_icon->setVisible(!m_content.loading);
    m_spinner->parentWidget()->setVisible(m_content.loading);
    m_title->setText(m_content.title);
    m_text->setText(m_content.text);
    // Hidden when empty, so that the layout drops its spacing as well.
    m_text->setVisible(!m_content.text.isEmpty());
    m_button->setText(m_content.action.value_or(QString()));
    m_button->setVisible(showsButton());
    updateGeometry();
}

} // namespace ludora
