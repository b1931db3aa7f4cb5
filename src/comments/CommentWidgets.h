#pragma once

#include "components/ButtonStyles.h"
#include <QAbstractButton>

#include <QColor>

namespace ludora {

// A borderless text button in one colour, as a link in a line of text.
class LinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    LinkButton(const QString& title, const QFont& font, QColor color, QWidget* parent = nullptr);
    // A symbol before the title, in the link's colour.
    void setSymbol(const QString& symbol);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int symbolWidth() const;

    QColor m_color;
    QString m_symbol;
};

// A round symbol button with its own fixed colours, for surfaces that keep
// one look in both appearances (the reader's comments pane).
class RoundSymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    RoundSymbolButton(QString symbol, int side, int symbolSize, QColor tint, QColor hoverFill,
                      QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_side, m_side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    int m_side;
    int m_symbolSize;
    QColor m_tint;
    QColor m_hoverFill;
    bool m_hover = false;
};

} // namespace ludora

namespace ludora {

// A capsule text button with a symbol before its title.
class IconPillButton final : public QAbstractButton {
    Q_OBJECT
public:
    IconPillButton(QString symbol, const QString& title, PillButtonStyle style, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    static constexpr int kIcon = 14;
    static constexpr int kGap = 6;
    QString m_symbol;
    PillButtonStyle m_style;
};

} // namespace ludora
