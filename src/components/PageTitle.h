#pragma once

#include <QWidget>

class QHBoxLayout;

namespace ludora {

class TextLabel;

// The large title line at the top of a screen, a note under it and room for
// the screen's own controls on the right.
class PageTitle final : public QWidget {
    Q_OBJECT
public:
    explicit PageTitle(const QString& title, const QString& note = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setNote(const QString& note);
    QString title() const;
    QString note() const;
    // Where the screen puts its trailing controls (right-aligned).
    QHBoxLayout* trailingLayout() const { return m_trailing; }
    void addTrailing(QWidget* widget);

    TextLabel* noteLabel() const { return m_note; }

private:
    TextLabel* m_title;
    TextLabel* m_note;
    QHBoxLayout* m_trailing;
};

} // namespace ludora
