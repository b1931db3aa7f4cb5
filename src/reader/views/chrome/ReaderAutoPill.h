#pragma once

#include "reader/views/chrome/ReaderPaintCache.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace ludora {

class ReaderChromeButton;
class ReaderModel;

// The small capsule near the stage's top-right corner while auto-scroll
// runs: what runs (in paged mode, how long each page stays), the speed
// level, slower, faster and stop, so auto-scroll can be steered while the
// rest of the chrome is hidden. It fades back while neither the chrome nor
// the pointer is on it.
class ReaderAutoPill final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFaded = 0.45;

    explicit ReaderAutoPill(ReaderModel& model, QWidget* parent = nullptr);

    void sync();
    QString title() const { return m_title; }
    QString level() const { return m_level; }
    // The opacity it is drawn at now, and the one it is heading for.
    double opacity() const { return m_opacity; }
    double targetOpacity() const;
    ReaderChromeButton* slowerButton() const { return m_slower; }
    ReaderChromeButton* fasterButton() const { return m_faster; }
    ReaderChromeButton* stopButton() const { return m_stop; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawLook(QPainter& painter) const;
    int levelX() const;
    void placeButtons();
    void setOpacity(double opacity);
    void fadeTo(bool animated);
    int textWidth() const;

    QPointer<ReaderModel> m_model;
    QString m_title;
    QString m_level;
    bool m_hover = false;
    double m_opacity = kFaded;
    ReaderPaintCache m_look;
    QVariantAnimation m_fade;
    ReaderChromeButton* m_slower;
    ReaderChromeButton* m_faster;
    ReaderChromeButton* m_stop;
};

} // namespace ludora
