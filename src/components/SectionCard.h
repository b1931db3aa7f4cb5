#pragma once

#include <QWidget>

class QVBoxLayout;

namespace ludora {

class TextLabel;

// A titled card that frames a group of controls or facts: surface fill,
// radius 16, a hairline outline, 18 of padding.
class SectionCard final : public QWidget {
    Q_OBJECT
public:
    explicit SectionCard(const QString& title = {}, const QString& note = {}, QWidget* parent = nullptr);

    // Where the card's content goes.
    QVBoxLayout* contentLayout() const { return m_content; }
    void addContent(QWidget* widget);

    bool showsHeader() const;
    TextLabel* noteLabel() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLabel* m_title;
    TextLabel* m_note;
    QWidget* m_header;
    QVBoxLayout* m_content;
};

} // namespace ludora
