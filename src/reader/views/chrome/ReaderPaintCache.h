#pragma once

#include "components/TextLabel.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace ludora {

// A widget's look kept as one picture at its device pixel ratio. The chrome
// floats over the pages, so every frame of a moving column paints it again;
// from the cache that is one blit, and the shapes and texts are drawn only
// when what the widget shows changes (its key, size or ratio).
class ReaderPaintCache {
public:
    // What the look depends on besides the size and ratio.
    struct Key {
        std::vector<double> numbers;
        QString text;
        QFont font;
        bool operator==(const Key&) const = default;
    };

    // Paints the widget's look at its top left, drawn by `draw` (into a
    // transparent picture of the widget's size) when the cache is stale.
    void paint(QPainter& painter, const QWidget& widget, Key key, const std::function<void(QPainter&)>& draw);
    void clear() { m_picture = QPixmap(); }
    // Times the look was drawn, for tests.
    int draws() const { return m_draws; }

private:
    QPixmap m_picture;
    Key m_key;
    int m_draws = 0;
};

// A text label of the chrome: the same lines as TextLabel, laid out and
// drawn once per text, font, colour and size rather than on every frame.
class ReaderCachedText final : public TextLabel {
    Q_OBJECT
public:
    explicit ReaderCachedText(Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop,
                              QWidget* parent = nullptr);
    const ReaderPaintCache& cache() const { return m_look; }
    // One line is as tall at any width, so the bars' layouts need not ask.
    bool hasHeightForWidth() const override { return maxLines() != 1; }
    // Measured once per text, not on each size a layout or a new text asks.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool oneLine() const;
    QStringList lines() const;

    Qt::Alignment m_alignment;
    ReaderPaintCache m_look;
    struct Hint {
        QString text;
        QFont font;
        int lines = -1;
        QSize size;
    };
    mutable Hint m_hint;
};

} // namespace ludora
