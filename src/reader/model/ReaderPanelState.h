#pragma once

#include "service/PageText.h"

#include <QList>
#include <QString>

namespace ludora {

// Panel-by-panel reading while it is on: the page shown, the panel, and the
// two other modes the same view serves.
struct ReaderPanelState {
    struct Mode {
        enum class Kind { bubble, panels, fix };
        Kind kind = Kind::panels;
        Bubble bubble; // the bubble zoomed onto, in bubble mode

        static Mode panels() { return {Kind::panels, {}}; }
        static Mode fix() { return {Kind::fix, {}}; }
        static Mode onBubble(Bubble bubble) { return {Kind::bubble, std::move(bubble)}; }
        // In the focus key: panels 0, bubble 1, fix 2.
        int code() const { return kind == Kind::panels ? 0 : kind == Kind::bubble ? 1 : 2; }

        friend bool operator==(const Mode& a, const Mode& b) {
            if (a.kind != b.kind)
                return false;
            return a.kind != Kind::bubble || (a.bubble.text == b.bubble.text &&
                                              a.bubble.box == b.bubble.box && a.bubble.sfx == b.bubble.sfx);
        }
    };

    Mode mode;
    int page = 1;        // page number, from 1
    int panel = 0;       // index among the page's panel boxes, from 0
    QList<int> fixOrder; // panel numbers (from 1) picked so far, in picking order
    QString note;        // replaces the caption while not empty
    int fixFocus = 0;    // in fix mode, the panel number (from 1) the keyboard is on; 0 none

    bool is(Mode::Kind kind) const { return mode.kind == kind; }

    friend bool operator==(const ReaderPanelState&, const ReaderPanelState&) = default;
};

} // namespace ludora
