#pragma once

#include <QWidget>

namespace ludora {

class TextLabel;

// Stands in for a screen that a later version of the program fills in: the
// screen's name and what it was opened with, nothing else.
class PlaceholderScreen final : public QWidget {
    Q_OBJECT
public:
    PlaceholderScreen(const QString& screen, const QString& detail, QWidget* parent = nullptr);

    QString screen() const { return m_screen; }
    QString detail() const { return m_detail; }
    void setDetail(const QString& detail);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLabel* m_note = nullptr;
    QString m_screen;
    QString m_detail;
};

} // namespace ludora
