#pragma once

#include "components/Palette.h"

#include <QWidget>
#include <array>
#include <optional>

namespace ludora {

// `text` laid out in lines of `width`; beyond `maxLines` (0: no limit) the
// last kept line is cut with an ellipsis. Paragraphs break at "\n".
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines,
                        bool* elided = nullptr);
// The height of one line of `font`, in whole pixels.
int textLineHeight(const QFont& font);

// A line or a few lines of plain text in a palette colour. Outside text is
// never read as markup; text beyond `maxLines` is cut with an ellipsis, and
// the colour follows the appearance.
class TextLabel : public QWidget {
    Q_OBJECT
public:
    explicit TextLabel(QWidget* parent = nullptr);
    TextLabel(const QString& text, const QFont& font, Palette::Role color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextFont(const QFont& font);
    QFont textFont() const { return m_font; }
    void setColorRole(Palette::Role role);
    Palette::Role colorRole() const { return m_role; }
    // A colour of its own instead of the role (for tinted texts).
    void setColor(std::optional<QColor> color);
    QColor currentColor() const;
    // 0: as many lines as the text needs.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    void setAlignment(Qt::Alignment alignment);
    // The lines as drawn at a width, the last one elided when cut.
    QStringList linesForWidth(int width) const;
    bool isElided(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lineHeight() const;
    struct WidthLines {
        int width = -1;
        QStringList lines;
        bool elided = false;
    };
    const WidthLines& laidOut(int width) const;
    void forgetLines();

    QString m_text;
    QFont m_font;
    Palette::Role m_role = Palette::Role::ink;
    std::optional<QColor> m_color;
    int m_maxLines = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    // The widest paragraph's advance, measured once per text and font:
    // layouts ask for the size hint many times over.
    mutable std::optional<qreal> m_widest;
    // The lines at the last few widths: layouts ask for the height at the
    // same widths over and over, and paint asks again.
    mutable std::array<WidthLines, 4> m_lines;
    mutable size_t m_nextLines = 0;
};

} // namespace ludora
