#pragma once

#include "components/Palette.h"

#include <QAbstractButton>
#include <QVariantAnimation>

namespace ludora {

// Focus rings show only when focus came from the keyboard (Tab, a shortcut),
// not after a click or when a window opens.
void trackKeyboardFocus(QWidget* widget);
bool showsFocusRing(const QWidget* widget);

// The capsule button of text actions: accent fill when prominent, a quiet
// fill with a hairline otherwise; compact is the smaller size.
struct PillButtonStyle {
    bool prominent = false;
    bool compact = false;
    bool alwaysDark = false;  // on a surface that stays dark in both appearances
    bool destructive = false; // quiet fill, text in the danger colour

    QFont font() const;
    int horizontalPadding() const { return compact ? 12 : 18; }
    int minimumHeight() const { return compact ? 28 : 36; }
    int symbolSize() const { return compact ? 13 : 14; }
    static constexpr int kSymbolGap = 6;
    QColor foreground() const;
    // The keyboard focus ring inside `rect`: on the accent fill of a
    // prominent button an accent ring would not show, so there it is a
    // thicker ring in the colour of the title, set in from the edge.
    void paintFocusRing(QPainter& p, const QRectF& rect) const;
    QColor fill() const;
    QColor stroke() const; // clear when prominent
    QSize sizeFor(const QString& title, const QString& symbol = {}) const;
    // `press` runs 0..1 with the pressed animation: fill 1 → 0.8, scale 1 → 0.98.
    // A symbol, when given, stands before the title.
    void paint(QPainter& painter, const QRectF& rect, const QString& title, qreal press, bool enabled,
               const QString& symbol = {}) const;
};

class PillButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PillButton(const QString& title, PillButtonStyle style = {}, QWidget* parent = nullptr);

    PillButtonStyle style() const { return m_style; }
    void setStyle(PillButtonStyle style);
    // A symbol of the icons table before the title; "" for none.
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    // The animated press state, 0 (released) to 1 (pressed).

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    void animatePress(bool down);

    PillButtonStyle m_style;
    QString m_symbol;
    qreal m_press = 0;
    QVariantAnimation m_animation;
};

// The round icon button: a soft circle only under the pointer (0.7) or
// while pressed (1).
struct GhostButtonStyle {
    int size = 32;
    Palette::Role tint = Palette::Role::ink;

    // Opacity of the circle for a state.
    static qreal circleOpacity(bool hovered, bool pressed) { return pressed ? 1.0 : hovered ? 0.7 : 0.0; }
};

// Draws one ghost button; the label is a symbol (or a short text).
class GhostButton final : public QAbstractButton {
    Q_OBJECT
public:
    GhostButton(QString symbol, GhostButtonStyle style, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setStyle(GhostButtonStyle style);
    GhostButtonStyle style() const { return m_style; }
    // The symbol's size in device-independent pixels (14 by default).
    void setSymbolSize(int pixels);
    qreal circleOpacity() const { return GhostButtonStyle::circleOpacity(m_hover, isDown()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    GhostButtonStyle m_style;
    int m_symbolSize = 14;
    bool m_hover = false;
};

} // namespace ludora
