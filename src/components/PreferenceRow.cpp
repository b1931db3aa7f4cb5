/*
 * Builds a row from a stretching label column and a switch at its end, both aligned to the top so
 * the switch stays level with the title when the help wraps. The column comes from a static helper
 * that also works without a row.
 */
#include "components/PreferenceRow.h"

#include "components/Palette.h"
#include "components/SwitchButton.h"
#include "components/TextLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ludora {

// The column is returned without a parent, so the caller must place or own it; the labels belong
// to it, and a null out pointer is skipped.
QWidget* PreferenceRow::rowLabel(const QString& title, const QString& help, TextLabel** titleOut,
                                 TextLabel** helpOut) {
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto* titleLabel = new TextLabel(title, Palette::font(13), Palette::Role::ink, column);
    titleLabel->setMaxLines(0);
    // Palette::font turns 11.5 into 11 pixels stretched to 105 %.
    auto* helpLabel = new TextLabel(help, Palette::font(11.5), Palette::Role::ink2, column);
    // Wraps onto as many lines as it needs, never cut.
    helpLabel->setMaxLines(0);
    // A hidden label takes no room in the layout, so an empty help leaves no gap.
    helpLabel->setVisible(!help.isEmpty());
    stack->addWidget(titleLabel);
    stack->addWidget(helpLabel);
    if (titleOut)
        *titleOut = titleLabel;
    if (helpOut)
        *helpOut = helpLabel;
    return column;
}

PreferenceRow::PreferenceRow(const QString& title, const QString& help, QWidget* parent)
    : QWidget(parent), m_switch(new SwitchButton(title, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QWidget* label = rowLabel(title, help, &m_title, &m_help);
    label->setParent(this);
    row->addWidget(label, 1, Qt::AlignTop);
    row->addSpacing(8);
    row->addWidget(m_switch, 0, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void PreferenceRow::setHelp(const QString& help) {
    m_help->setText(help);
    m_help->setVisible(!help.isEmpty());
}

// Changes only the look: the switch still takes input.
void PreferenceRow::setDimmed(bool dimmed) {
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    if (dimmed) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.6);
        setGraphicsEffect(effect);
    } else {
        // The widget owns its effect, and setting null deletes it.
        setGraphicsEffect(nullptr);
    }
}

} // namespace ludora
