/*
 * Keeps one chrome widget alive only while it is shown or sliding. setShown() makes it and starts
 * the animation, each tick stores the progress and calls the host's place callback, and the end of
 * a slide out drops it.
 */
#include "reader/views/ReaderSlidingChrome.h"

namespace ludora {

ReaderSlidingChrome::ReaderSlidingChrome(QWidget& host, int durationMs, std::function<void()> place)
    : QObject(&host), m_host(host), m_place(std::move(place)) {
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        if (m_place)
            m_place();
    });
    // stop() does not emit finished, so a slide out that is turned back midway keeps its widget.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_shown)
            drop();
    });
}

ReaderSlidingChrome::~ReaderSlidingChrome() {
    m_animation.stop();
}

void ReaderSlidingChrome::setShown(bool shown, bool animated) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown && !m_widget && m_make) {
        m_widget = m_make(&m_host);
        if (m_widget)
            m_widget->show();
    }
    if (!m_widget) {
        m_progress = shown ? 1 : 0;
        return;
    }
    m_animation.stop();
    const double target = shown ? 1.0 : 0.0;
    // A hidden host has nobody to watch the slide, so it jumps.
    if (!animated || !m_host.isVisible()) {
        m_progress = target;
        if (m_place)
            m_place();
        if (!shown)
            drop();
        return;
    }
    // Starts from the current progress: hidden at 0.6, it runs from 0.6 to 0 without a jump.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(target);
    m_animation.start();
}

void ReaderSlidingChrome::drop() {
    // Out of the way at once: a piece shown again is made anew.
    if (QWidget* widget = m_widget.data()) {
        m_widget = nullptr;
        widget->hide();
        widget->deleteLater();
    }
}

} // namespace ludora
