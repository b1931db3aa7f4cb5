#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace ludora {

// A row of mutually exclusive segments on one track, as wide as it is
// given. Each segment is its own tab stop with its title as accessible name;
// the arrow keys move between them.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(const QStringList& titles, QWidget* parent = nullptr);

    int current() const { return m_current; }
    // Checks a segment without emitting `picked`; -1 checks none.
    void setCurrent(int index);
    QAbstractButton* segment(int index) const { return m_segments.value(index); }
    // Draws in the dark (or light) look whatever the application's theme,
    // for surfaces that are always dark; none follows the theme.
    void setFixedAppearance(std::optional<bool> dark);
    bool drawsDark() const;
    qsizetype count() const { return m_segments.size(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user chose a segment.
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSegments();

    QList<QAbstractButton*> m_segments;
    int m_current = 0;
    std::optional<bool> m_fixedDark;
};

} // namespace ludora
