#pragma once

#include <QWidget>

namespace ludora {

class SwitchButton;
class TextLabel;

// One preference of the Profile's cards: the title with an optional help
// text under it, and a small switch at the far end whose accessible name is
// the title.
class PreferenceRow final : public QWidget {
    Q_OBJECT
public:
    explicit PreferenceRow(const QString& title, const QString& help = {}, QWidget* parent = nullptr);

    SwitchButton* switchButton() const { return m_switch; }
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* helpLabel() const { return m_help; }
    void setHelp(const QString& help);
    // Drawn at 0.6 when dimmed (a switch that needs an account).
    void setDimmed(bool dimmed);
    bool dimmed() const { return m_dimmed; }

    // The label column of a row: title and help text.
    static QWidget* rowLabel(const QString& title, const QString& help, TextLabel** titleOut = nullptr,
                             TextLabel** helpOut = nullptr);

private:
    TextLabel* m_title = nullptr;
    TextLabel* m_help = nullptr;
    SwitchButton* m_switch;
    bool m_dimmed = false;
};

} // namespace ludora
