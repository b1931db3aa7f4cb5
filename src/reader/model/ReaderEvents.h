#pragma once

#include <QPointF>
#include <functional>
#include <optional>

namespace ludora {

class ReaderPage;

// What the page views report of the mouse. They know nothing about comics:
// the model gives each presentation its bundle and decides what a click means.
// An empty closure is one the presentation does not use.
struct ReaderEvents {
    // A single click at (x, y) in fractions of the visible area; the page and
    // the point on it when the click hit a page.
    std::function<void(double x, double y, ReaderPage* page, std::optional<QPointF> point)> click;
    // True when handled (the view then does not zoom).
    std::function<bool(ReaderPage& page, QPointF point)> doubleClick;
    // A comment badge; the tag is the panel whose comments it counts.
    std::function<void(ReaderPage& page, int tag)> badge;
    std::function<void(ReaderPage& page, std::optional<QPointF> point)> menu;
    std::function<void(ReaderPage& page)> retry;
    std::function<void()> activity;
    std::function<void(int direction)> turn;
    // Deliver clicks at once instead of waiting for a double click.
    bool immediate = false;
};

} // namespace ludora
