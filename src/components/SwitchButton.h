#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace ludora {

// The small on/off switch of the preference rows: an accent track while on,
// the plain track while off, a knob that slides. Its text is never drawn;
// it is the switch's accessible name.
class SwitchButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 18;

    explicit SwitchButton(const QString& accessibleTitle, QWidget* parent = nullptr);

    // Shows a stored value without emitting `toggled` by the user's hand:
    // `clicked` alone means the user flipped it.
    void showValue(bool on);
    qreal knobPosition() const { return m_knob; }

    // Room around the track for the focus ring.
    QSize sizeHint() const override { return {kWidth + 6, kHeight + 6}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void checkStateSet() override;
    void changeEvent(QEvent* event) override;

private:
    void slideTo(bool on, bool animated);

    qreal m_knob = 0;
    QVariantAnimation m_animation;
};

} // namespace ludora
