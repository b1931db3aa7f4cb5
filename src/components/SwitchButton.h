#pragma once

#include <QAbstractButton>
#include <QPen>
#include <QVariantAnimation>

namespace ludora {

// The small on/off switch of the preference rows: an accent track while on,
// the plain track while off, a knob that slides. Its text is never drawn;
// it is the switch's accessible name. A look of its own (the reader's) sets
// its track size and colours.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(const QString& accessibleTitle, QWidget* parent = nullptr);

    // Shows a stored value without emitting `toggled` by the user's hand:
    // `clicked` alone means the user flipped it.
    void showValue(bool on);

    // Room around the track for the focus ring.
    QSize sizeHint() const override { return m_track + QSize(6, 6); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    SwitchButton(const QString& accessibleTitle, QSize track, QWidget* parent);
    // The track's fill at a knob position from 0 (off) to 1 (on), and its edge.
    virtual QColor trackColor(qreal knob) const;
    virtual QPen trackEdge(qreal knob) const;
    virtual QPen knobEdge() const;
    virtual QColor focusColor() const;

    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void checkStateSet() override;
    void changeEvent(QEvent* event) override;

private:
    void slideTo(bool on, bool animated);

    QSize m_track;
    qreal m_knob = 0;
    QVariantAnimation m_animation;
};

} // namespace ludora
