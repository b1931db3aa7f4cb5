#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;

namespace ludora {

class PillButton;
class TextLabel;

// A spinning arc, the indeterminate progress of a loading block.
class Spinner final : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 32, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    // In the dark appearance whatever the application's theme, with the arc
    // in this colour (the reader).
    void setAlwaysDark(const QColor& arc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    int m_angle = 0;
    QTimer* m_timer;
    std::optional<QColor> m_darkArc;
};

// The centred block that stands in for content that is loading, empty or
// failed: a round icon (a spinner while loading), a title, an explanation
// and an optional action button such as "Try again".
class StateView final : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString icon; // a symbol of the icons table
        QString title;
        QString text;
        std::optional<QString> action;
        std::function<void()> run;
        bool loading = false;
    };

    explicit StateView(Content content, QWidget* parent = nullptr);

    void setContent(Content content);
    const Content& content() const { return m_content; }

    bool showsButton() const;
    bool showsSpinner() const;
    PillButton* button() const { return m_button; }
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* textLabel() const { return m_text; }

private:
    void rebuild();

    Content m_content;
    QWidget* m_icon;
    Spinner* m_spinner;
    TextLabel* m_title;
    TextLabel* m_text;
    PillButton* m_button;
};

} // namespace ludora
