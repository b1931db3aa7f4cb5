/*
 * Builds a card of settings rows under an optional title and paints it. The add methods put a new
 * band widget on the card and at the end of its layout, and the card's paint code places the
 * separators from those same child widgets. A note marks its band with a property so that it joins
 * the row above.
 */
#include "profile/SettingsForm.h"

#include "components/Palette.h"
#include "components/SwitchButton.h"
#include "components/TextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ludora {

namespace {

class FormCard final : public QWidget {
public:
    explicit FormCard(QWidget* parent) : QWidget(parent) {
        connect(&Appearance::instance(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        cardBackground(p, QRectF(rect()), Palette::surface(), 10);
        // Hairlines between the rows.
        p.setPen(QPen(Palette::line(), 1));
        // Direct children only, so that controls inside a row are not taken for rows. They come in
        // the order they were added, which matches the layout because each band is created and
        // laid out in one step.
        const auto rows = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        bool first = true;
        for (QWidget* row : rows) {
            if (row->isHidden() || row->property("formNote").toBool())
                continue;
            if (!first) {
                // A row starting at 40 gets its line centred on 39.5, filling pixel row 39 just
                // above it.
                const qreal y = row->geometry().top() - 0.5;
                p.drawLine(QPointF(12, y), QPointF(width() - 12, y));
            }
            first = false;
        }
    }
};

} // namespace

FormSection::FormSection(const QString& title, QWidget* parent)
    : QWidget(parent), m_card(new FormCard(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    if (!title.isEmpty()) {
        m_title = new TextLabel(title, Palette::font(13, QFont::DemiBold), Palette::Role::ink, this);
        stack->addWidget(m_title);
    }
    stack->addWidget(m_card);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(12, 4, 12, 4);
    m_rows->setSpacing(0);
    // No taller than its size hint, so spare height on a page goes to the page's stretch instead
    // of the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

TextLabel* FormSection::addRow(const QString& label, QWidget* control) {
    auto* row = new QWidget(m_card);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 7, 0, 7);
    line->setSpacing(12);
    auto* text = new TextLabel(label, Palette::font(13), Palette::Role::ink, row);
    // With its width hint ignored, a long label cannot widen the page: it takes what the control
    // leaves.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(text, 1, Qt::AlignVCenter);
    // The row becomes the control's parent and so its owner; callers may create the control
    // without one.
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter);
    m_rows->addWidget(row);
    return text;
}

SwitchButton* FormSection::addSwitch(const QString& title) {
    auto* button = new SwitchButton(title);
    addRow(title, button);
    return button;
}

void FormSection::addWide(QWidget* widget) {
    auto* row = new QWidget(m_card);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 7, 0, 7);
    widget->setParent(row);
    line->addWidget(widget);
    m_rows->addWidget(row);
}

TextLabel* FormSection::addNote(const QString& text) {
    // Under its row, inside the same band: no hairline above it.
    auto* holder = new QWidget(m_card);
    holder->setProperty("formNote", true);
    auto* line = new QVBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 8);
    auto* note = new TextLabel(text, Palette::font(11.5), Palette::Role::ink2, holder);
    note->setMaxLines(0);
    line->addWidget(note);
    m_rows->addWidget(holder);
    return note;
}

} // namespace ludora
