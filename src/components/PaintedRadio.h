#pragma once

#include <QColor>
#include <QRadioButton>
#include <functional>

namespace ludora {

// A radio button we draw ourselves in the colours of its surface, whatever
// the desktop's style: a ring on a well, the chosen one filled with a dot,
// the focus ring after keys. The colours are asked for at every paint, so a
// theme change shows at once.
class PaintedRadio final : public QRadioButton {
public:
    struct Colors {
        QColor ring;   // the edge of an unchosen choice
        QColor well;   // inside an unchosen choice
        QColor chosen; // the fill of the chosen one
        QColor dot;    // its dot
        QColor text;
        QColor focus;
    };
    PaintedRadio(const QString& title, std::function<Colors()> colors, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kRing = 16;
    static constexpr int kGap = 8;
    std::function<Colors()> m_colors;
};

} // namespace ludora
