#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace ludora {

// A bar, card or panel of the reader's chrome: made when it comes into
// view, slid in and out over a short ease-out, and deleted once it is out,
// so it starts fresh the next time. The host places it from progress().
class ReaderSlidingChrome final : public QObject {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(QWidget* parent)>;

    ReaderSlidingChrome(QWidget& host, int durationMs, std::function<void()> place);
    ~ReaderSlidingChrome() override;

    void setMake(Make make) { m_make = std::move(make); }
    // Shows or hides it; `animated` false jumps.
    void setShown(bool shown, bool animated = true);
    bool shown() const { return m_shown; }
    QWidget* widget() const { return m_widget; }
    // 0 out of view ... 1 in its place.
    double progress() const { return m_progress; }

    // Where a widget of this height sits when it slides in from below: its
    // final top pushed down by what is still out of view.
    static double slide(double distance, double progress) { return distance * (1 - progress); }

private:
    void drop();

    QWidget& m_host;
    std::function<void()> m_place;
    Make m_make;
    QPointer<QWidget> m_widget;
    bool m_shown = false;
    double m_progress = 0;
    QVariantAnimation m_animation;
};

} // namespace ludora
