#pragma once

#include <QWidget>

class QVBoxLayout;

namespace ludora {

class SwitchButton;
class TextLabel;

// One group of a settings page: an optional title over a card of rows, each
// a label with its control at the far end, a note under a row in the
// caption style, hairlines between the rows.
class FormSection final : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& title = {}, QWidget* parent = nullptr);

    // A labelled row; returns the label.
    TextLabel* addRow(const QString& label, QWidget* control);
    // A row with a switch whose title is the label.
    SwitchButton* addSwitch(const QString& title);
    // A control across the whole row (a button, a group of buttons).
    void addWide(QWidget* widget);
    // Caption-style text under the last row.
    TextLabel* addNote(const QString& text);

private:
    TextLabel* m_title = nullptr;
    QWidget* m_card;
    QVBoxLayout* m_rows;
};

} // namespace ludora
