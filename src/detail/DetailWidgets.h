#pragma once

#include "components/ButtonStyles.h"
#include "components/Palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <optional>

class QHBoxLayout;

namespace ludora {

// A capsule button whose label is a symbol, a text and an optional trailing
// chevron, in the pill style. Each part keeps its own size and colour.
class DetailPillButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Symbol {
        QString name;
        int size = 14;
        Palette::Role role = Palette::Role::ink;
    };
    struct Look {
        PillButtonStyle style;
        std::optional<Symbol> leading;
        QFont font;
        std::optional<Symbol> trailing;
        int spacing = 7;
        int extraPadding = 0; // added to the style's own on both sides
        int minimumHeight = 40;
        int minimumWidth = 0;
    };

    explicit DetailPillButton(Look look, const QString& text = {}, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    // The text and the symbols in one go; repaints only on a change.
    void setContent(const QString& text, std::optional<Symbol> leading);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    // The text's advance, measured once per text and font: layouts ask for
    // the size hint many times over.
    qreal textAdvance() const;

    Look m_look;
    qreal m_press = 0;
    QVariantAnimation m_animation;
    mutable std::optional<qreal> m_advance;
    mutable QString m_advanceText;
    mutable QFont m_advanceFont;
};

// A plain text button in the accent colour ("More", "Remove goal").
class DetailTextButton final : public QAbstractButton {
    Q_OBJECT
public:
    DetailTextButton(const QString& text, const QFont& font, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
};

// A thin progress bar in the accent colour; value from 0 to 1.
class DetailProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit DetailProgressBar(QWidget* parent = nullptr);
    void setValue(double value);
    double value() const { return m_value; }
    QSize sizeHint() const override { return {120, 6}; }
    // The bar as drawn inside a row.
    static void paint(QPainter& painter, const QRectF& rect, double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
};

// A row that lights up under the pointer: its content stretched to the full
// width on a rounded fill while hovered. The whole row is one button.
class DetailHoverRow final : public QAbstractButton {
    Q_OBJECT
public:
    DetailHoverRow(QMargins padding, int spacing, QWidget* parent = nullptr);
    QHBoxLayout* row() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QHBoxLayout* m_row;
    bool m_hover = false;
};

// A symbol drawn in a palette colour, as a small fixed-size widget.
class DetailSymbol final : public QWidget {
    Q_OBJECT
public:
    DetailSymbol(QString symbol, int size, Palette::Role role, int frameWidth = 0, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    int m_size;
    Palette::Role m_role;
};

// Holds one widget at most `maxWidth` wide, centred in whatever width it is
// given, and passes the height that width needs on to its own layout.
class DetailCenteredBox final : public QWidget {
    Q_OBJECT
public:
    DetailCenteredBox(QWidget* content, int maxWidth, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_content;
    int m_maxWidth;
};

} // namespace ludora
