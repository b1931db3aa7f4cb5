#pragma once

#include <functional>

class QWidget;

namespace ludora {

class ReaderModel;

// The pieces of the reader that sit around and over the pages. The root
// view and the stage own the places and decide, from the model, when each
// piece shows; a piece is made when it comes into view (given the model and
// its parent) and deleted when it leaves, so it starts fresh every time.
// An empty factory leaves its place empty.
struct ReaderParts {
    using Make = std::function<QWidget*(ReaderModel& model, QWidget* parent)>;
    // `floating`: over the pages in full screen, else above them.
    using MakeBar = std::function<QWidget*(ReaderModel& model, bool floating, QWidget* parent)>;
    // `bottom`: under the pages, else at their left.
    using MakeRail = std::function<QWidget*(ReaderModel& model, bool bottom, QWidget* parent)>;

    // Around the pages (the root view).
    MakeBar topBar;
    MakeRail rail;
    Make commentsPane;

    // Over the pages (the stage), bottom up: the control bar and the end
    // card stack from the bottom, the auto-scroll pill sits at the top right.
    Make controlBar;
    Make endCard;
    Make autoPill;
    // The panel-by-panel layer covers the whole stage while `panelShown`.
    Make panelLayer;
    std::function<bool(const ReaderModel& model)> panelShown;
    // At the top right, as tall as it needs up to the stage's height less 40.
    Make settingsPanel;

    // What the reader is built with.
    static ReaderParts standard();
};

} // namespace ludora
