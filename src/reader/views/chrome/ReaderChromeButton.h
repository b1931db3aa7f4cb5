#pragma once

#include "reader/views/chrome/ReaderPaintCache.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <functional>
#include <optional>

namespace ludora {

// The look of every button of the reader's chrome: a borderless capsule
// that lights faintly under the pointer, darkens while pressed, and turns
// coral while what it stands for is on.
struct ReaderChromeButtonStyle {
    double size = 34; // smallest width and height
    bool on = false;

    static constexpr double kDisabledOpacity = 0.35;
    static constexpr double kSidePadding = 2;

    // The capsule's fill; fully transparent when there is none to see.
    static QColor fill(bool on, bool pressed, bool hover);
    // The symbol's and text's colour.
    static QColor foreground(bool on);
    // The default label font (a label may bring its own).
    static QFont labelFont();
};

// A chrome button: a symbol, a text, or a symbol followed by a text, drawn
// in the chrome style. Its help is both its hover text and its accessible
// name, key included ("Back (Esc)").
class ReaderChromeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ReaderChromeButton(QWidget* parent = nullptr);

    void setStyle(ReaderChromeButtonStyle style);
    ReaderChromeButtonStyle style() const { return m_style; }
    void setOn(bool on);
    bool isOn() const { return m_style.on; }
    // A button that shows or hides something: screen readers hear it as a
    // toggle, pressed while on. It still does not toggle itself.
    void setToggle(bool toggle);
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    // A text after the symbol (or alone), in its own font.
    void setLabel(const QString& text, const QFont& font = ReaderChromeButtonStyle::labelFont());
    QString label() const { return m_label; }
    // Extra room left and right of the label, inside the capsule.
    void setLabelPadding(double padding);
    // A label at least this wide (a page counter that must not jitter).
    void setMinimumLabelWidth(double width);
    void setHelp(const QString& help);
    QString help() const { return m_help; }
    // The opacity of a container that fades as a whole (the pill).
    void setFade(double opacity);

    bool isHovered() const { return m_hover; }
    // The fill the capsule has now.
    QColor currentFill() const;
    // The capsule's rectangle inside the widget.
    QRectF capsule() const;
    // Times the look was drawn into its cache (repaints alone blit it).
    int lookDraws() const { return m_look.draws(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    double contentWidth() const;
    void resized(QSize before);
    double labelAdvance(const QString& text) const;
    void drawLook(QPainter& painter, double opacity, const QColor& fill, bool ring) const;

    ReaderChromeButtonStyle m_style;
    QString m_symbol;
    QString m_label;
    QFont m_labelFont = ReaderChromeButtonStyle::labelFont();
    std::optional<QFontMetricsF> m_labelMetrics;
    double m_labelAdvance = 0;
    double m_labelPadding = 0;
    double m_minimumLabelWidth = 0;
    QString m_help;
    double m_fade = 1;
    bool m_hover = false;
    ReaderPaintCache m_look;
};

// The symbol button of the chrome.
class ReaderIcon final : public ReaderChromeButton {
    Q_OBJECT
public:
    ReaderIcon(const QString& symbol, const QString& help, bool on, double size, std::function<void()> action,
               QWidget* parent = nullptr);
};

// The thin divider between groups of chrome buttons in a row.
class ReaderSeparator final : public QWidget {
    Q_OBJECT
public:
    explicit ReaderSeparator(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {9, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ludora
