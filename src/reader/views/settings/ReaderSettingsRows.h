#pragma once

#include "components/SwitchButton.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

class QComboBox;
class QSlider;
#include <QStringList>
class QVBoxLayout;

namespace ludora {

class SegmentedPicker;
class TextLabel;

// The reader's on/off switch: coral track while on, a faint one while off,
// a white knob that slides. Its title is its accessible name, never drawn.
class ReaderSwitch final : public SwitchButton {
    Q_OBJECT
public:
    explicit ReaderSwitch(const QString& title, QWidget* parent = nullptr);

protected:
    QColor trackColor(qreal knob) const override;
    QPen trackEdge(qreal) const override { return Qt::NoPen; }
    QPen knobEdge() const override { return Qt::NoPen; }
    QColor focusColor() const override;
};

// A titled group of rows, its title in capitals in the accent colour.
class ReaderSettingsSection final : public QWidget {
    Q_OBJECT
public:
    explicit ReaderSettingsSection(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void addRow(QWidget* row);

private:
    QString m_title;
    TextLabel* m_titleLabel;
    QVBoxLayout* m_rows;
};

// A switch with its title before it; the title wraps, and a click on it
// flips the switch too.
class ReaderToggleRow final : public QWidget {
    Q_OBJECT
public:
    explicit ReaderToggleRow(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    ReaderSwitch* switchButton() const { return m_switch; }
    bool isOn() const;
    void showValue(bool on);

Q_SIGNALS:
    // The user flipped it.
    void toggled(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TextLabel* m_title;
    ReaderSwitch* m_switch;
};

// A caption over a control.
class ReaderLabeled final : public QWidget {
    Q_OBJECT
public:
    ReaderLabeled(const QString& title, QWidget* content, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QWidget* content() const { return m_content; }

private:
    TextLabel* m_title;
    QWidget* m_content;
};

// The controls of the panel, in the reader's dark look, reachable with Tab
// and keeping the keys they move with.
SegmentedPicker* readerPicker(const QStringList& titles, const QString& name, QWidget* parent = nullptr);
QSlider* readerSlider(int low, int high, int step, const QString& name, QWidget* parent = nullptr);
QComboBox* readerPopUp(const QStringList& titles, const QString& name, QWidget* parent = nullptr);
// A text in the reader's colours: wraps onto as many lines as it needs.
TextLabel* readerText(const QString& text, qreal pixelSize, const QColor& color, QWidget* parent = nullptr);
// Marks a control as the reader's own, so the reader leaves it its keys.
void markReaderControl(QWidget* control);

} // namespace ludora
