#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace ludora {

// One piece of the reader's chrome in its place: made when it comes into
// view, slid in and out over a short ease-out, and deleted once it is out,
// so it starts fresh the next time. The host places it from progress().
class ReaderPiece final : public QObject {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(QWidget* parent)>;

    ReaderPiece(QWidget& host, int durationMs, std::function<void()> place);
    ~ReaderPiece() override;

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
