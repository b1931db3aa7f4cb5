/*
 * Turns keys, clicks and wheel moves into calls on the model and the navigation. For a key,
 * action() picks a closure from the model's present state; keyDown() runs it, while claimsKey()
 * only asks whether there is one, and an empty closure means the key is passed on. Key presses,
 * clicks and the wheel first count as activity and stop a running countdown, and only then take
 * effect. The model's own event methods at the end forward to this class.
 */
#include "reader/model/ReaderInput.h"

#include "reader/model/ReaderAutoScroll.h"
#include "reader/model/ReaderModel.h"
#include "reader/model/ReaderNavigation.h"
#include "reader/model/ReaderSettings.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// Pressed alone, these do not count as input, so reaching for Shift before Space does not yet stop
// a countdown.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace

ReaderInput::ReaderInput(ReaderModel& model, ReaderNavigation& navigation)
    : QObject(&model), m_model(model), m_navigation(navigation) {}

// Qt numbers its special keys from 0x01000000 up; below that the key is the character's code
// point, so Qt::Key_F, 0x46, gives "f". Special keys fall back to the text, where a control
// character such as Escape's is not printable and gives an empty string.
QString ReaderInput::characters(int key, const QString& text) {
    // The key, not the text: with Ctrl held the text is a control character.
    if (key > 0 && key < 0x01000000) {
        const auto code = char32_t(key);
        return QString::fromUcs4(&code, 1).toLower();
    }
    if (!text.isEmpty() && text.at(0).isPrint())
        return text.toLower();
    return {};
}

// Only builds the closure and runs nothing, so claimsKey() can use it too. The order of the tests
// matters: Ctrl combinations are settled first, then F11, then what is left with Alt or Meta is
// passed on, and panel mode takes over before the ordinary keys.
std::function<void()> ReaderInput::action(int key, Qt::KeyboardModifiers modifiers,
                                          const QString& text) const {
    ReaderModel* m = &m_model;
    const Qt::KeyboardModifiers mods = modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    const bool meta = mods.testFlag(Qt::MetaModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const QString chars = characters(key, text);

    if (ctrl) {
        if (alt || meta)
            return {};
        if (chars == u"=" || chars == u"+")
            return [m] { m->zoomStep(+1); };
        if (chars == u"-" || chars == u"_")
            return [m] { m->zoomStep(-1); };
        if (chars == u"0")
            return [m] { m->zoomStep(0); };
        if (chars == u"f") {
            // Taken either way, so the menus' search does not open over the reader.
            return [m] {
                if (m->hasPageText())
                    m->setFindOpen(true);
            };
        }
        if (chars == u"g")
            return [m] { m->askGoToPage(); };
        return {}; // the application's menu commands keep working
    }
    // The desktop's own full-screen key.
    if (key == Qt::Key_F11 && !alt && !meta)
        return [m] { m->toggleFullScreen(); };
    if (alt || meta)
        return {};
    if (m->panelMode())
        return panelAction(key, shift, chars);

    // In right-to-left paged reading the arrows trade places: Right turns by -1 and Left by +1. In
    // the column Right stays +1.
    const bool swap = m->paged() && m->rtl();
    switch (key) {
    case Qt::Key_Space:
        return [m, shift] { m->screenStep(shift ? -1 : +1); };
    case Qt::Key_PageDown:
        return [m] { m->screenStep(+1); };
    case Qt::Key_PageUp:
        return [m] { m->screenStep(-1); };
    case Qt::Key_Home:
        return [m] { m->goToIndex(0, false); };
    case Qt::Key_End:
        return [m] { m->goToIndex(int(m->pages().size()) - 1, false); };
    case Qt::Key_Right:
        return [m, swap] {
            m->turn(swap ? -1 : +1, false);
            m->showChrome();
        };
    case Qt::Key_Left:
        return [m, swap] {
            m->turn(swap ? +1 : -1, false);
            m->showChrome();
        };
    case Qt::Key_Down:
        return [m] { m->nudge(+1); };
    case Qt::Key_Up:
        return [m] { m->nudge(-1); };
    case Qt::Key_Escape:
        return [m] { m->escape(); };
    default:
        break;
    }

    if (chars == u"f")
        return [m] { m->toggleFullScreen(); };
    if (chars == u"t")
        return [m] { m->toggleRail(); };
    if (chars == u"c")
        return [m] { m->toggleComments(!m->showComments()); };
    if (chars == u"a") {
        return [m] {
            if (m->autoScroll())
                m->stopAuto();
            else
                m->startAuto();
        };
    }
    if (chars == u"p")
        return [m] { m->startPanels(); };
    if (chars == u"b")
        return [m] { m->savePageTask(m->current() + 1); };
    if (chars == u"s")
        return [m] { m->toggleSettings(); };
    if (chars == u"m")
        return [m] { m->setPaged(!m->paged()); };
    if (chars == u"d") {
        // Spreads belong to the paged view, so in the column the key is passed on.
        if (!m->paged())
            return {};
        return [m] { m->toggleSpreads(!m->spreadsOn()); };
    }
    if (chars == u"[")
        return [m] { m->openPrevious(); };
    if (chars == u"]")
        return [m] { m->openNext(); };
    if (chars == u"=" || chars == u"+") {
        return [m] {
            m->setSpeed(ReaderAutoScroll::storedLevel() + 1);
            m->showChrome();
        };
    }
    if (chars == u"-") {
        return [m] {
            m->setSpeed(ReaderAutoScroll::storedLevel() - 1);
            m->showChrome();
        };
    }
    return {};
}

std::function<void()> ReaderInput::panelAction(int key, bool shift, const QString& chars) const {
    ReaderModel* m = &m_model;
    switch (key) {
    case Qt::Key_Space:
        return [m, shift] { m->panelStep(shift ? -1 : +1); };
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return [m] { m->panelStep(+1); };
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up:
        return [m] { m->panelStep(-1); };
    case Qt::Key_Escape:
        return [m] { m->leavePanels(true); };
    default:
        break;
    }
    if (chars == u"n" || chars == u".")
        return [m] { m->panelStep(+1); };
    if (chars == u",")
        return [m] { m->panelStep(-1); };
    if (chars == u"p")
        return [m] { m->leavePanels(true); };
    if (chars == u"f")
        return [m] { m->toggleFullScreen(); };
    // An empty lambda still makes a std::function that tests true, so keyDown() consumes the key;
    // returning {} would pass it on.
    return [] {}; // every key is the panel reader's
}

// Asks the same questions as keyDown() but leaves the activity time and the countdown alone. The
// two guards must stay the same in both, or a key could be claimed here and then refused there.
bool ReaderInput::claimsKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) const {
    if (isModifierKey(key))
        return false;
    if (!m_model.chapter() && key != Qt::Key_Escape)
        return false;
    return bool(action(key, modifiers, text));
}

bool ReaderInput::keyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (isModifierKey(key))
        return false;
    // With no issue open only Escape gets through, so the reader can still be closed.
    if (!m_model.chapter() && key != Qt::Key_Escape)
        return false;
    // Every key that reaches the reader counts as input and stops a
    // countdown where it is, whether or not it means anything here.
    m_model.noteActivity();
    stopRunningCountdown();
    const std::function<void()> run = action(key, modifiers, text);
    if (!run)
        return false;
    run();
    return true;
}

void ReaderInput::stopRunningCountdown() {
    if (m_model.countdown() > 0)
        m_navigation.stopCountdown();
}

// Each press undoes one layer, in this order. With the settings open in a full-screen window and
// no end card, the first press closes the settings, the second leaves full screen and the third
// closes the reader.
void ReaderInput::escape() {
    ReaderModel& m = m_model;
    if (m.panelMode())
        m.leavePanels(true);
    else if (m.settingsOpen())
        m.setSettingsOpen(false);
    else if (m.endCard())
        m.cancelCountdown();
    else if (m.windowFull())
        m.toggleFullScreen();
    else
        m_navigation.closeReader();
}

void ReaderInput::pointerPressed() {
    m_model.noteActivity();
    stopRunningCountdown();
}

// Does not go through noteActivity(), so moving the pointer neither holds auto-scroll nor stops a
// countdown; showChrome() still restarts the idle time of the bars.
void ReaderInput::pointerMoved() {
    m_model.revealPointer();
    m_model.showChrome();
}

void ReaderInput::wheelScrolled(double deltaY, bool overColumn) {
    ReaderModel& m = m_model;
    m.noteActivity();
    stopRunningCountdown();
    // Scrolling the pages puts the chrome away; over the chrome, the rail or
    // the comments it stays.
    if (!m.paged() && m.chrome() && !m.overControls() && !m.panelMode() && std::abs(deltaY) > 2 &&
        m.column() && overColumn)
        m.setChrome(false);
}

// Both coordinates are fractions of the clicked area. The outer 30 percent turn or scroll, across
// in the paged view and up and down in the column; the middle, or a click anywhere with tap zones
// off, toggles the bars.
void ReaderInput::clickAt(double x, double y) {
    ReaderModel& m = m_model;
    m.noteActivity();
    stopRunningCountdown();
    if (ReaderSettings::tapZones()) {
        if (m.paged()) {
            // Right to left, back is +1, so a click at x 0.2 turns by +1 and one at 0.8 by -1;
            // left to right the signs swap.
            const int back = m.rtl() ? +1 : -1;
            if (x < 0.3) {
                m.turn(back, false);
                return;
            }
            if (x > 0.7) {
                m.turn(-back, false);
                return;
            }
        } else {
            if (y < 0.3) {
                m.columnPage(-1);
                return;
            }
            if (y > 0.7) {
                m.columnPage(+1);
                return;
            }
        }
    }
    m.setChrome(!m.chrome());
}

bool ReaderInput::bubbleAt(const ReaderPage& page, QPointF point) {
    ReaderModel& m = m_model;
    if (!m.text())
        return false;
    // The text keys its pages from 1, the reader's indexes start at 0. A page without text gives
    // an empty list and so no hit.
    const QList<Bubble> bubbles = m.text()->pages.value(page.index() + 1);
    // Every box is widened by this much on each side: one from 0.20 to 0.40 answers from 0.17 to
    // 0.43. Where widened boxes overlap, the first in the list wins.
    constexpr double grow = 0.03;
    for (qsizetype i = 0; i < bubbles.size(); ++i) {
        const std::optional<Box>& box = bubbles[i].box;
        if (!box)
            continue;
        if (box->l - grow <= point.x() && point.x() <= box->r + grow && box->t - grow <= point.y() &&
            point.y() <= box->b + grow) {
            m.stopAuto();
            m.openBubble(page.index(), int(i));
            return true;
        }
    }
    return false;
}

// The model's facade ----------------------------------------------------

bool ReaderModel::keyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The closures call back into the model, so Escape passes from here through
    // ReaderModel::escape() to ReaderInput::escape().
    return m_input->keyDown(key, modifiers, text);
}
bool ReaderModel::claimsKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) const {
    return m_input->claimsKey(key, modifiers, text);
}
void ReaderModel::escape() {
    m_input->escape();
}
void ReaderModel::pointerPressed() {
    m_input->pointerPressed();
}
void ReaderModel::pointerMoved() {
    m_input->pointerMoved();
}
void ReaderModel::wheelScrolled(double deltaY, bool overColumn) {
    m_input->wheelScrolled(deltaY, overColumn);
}
void ReaderModel::clickAt(double x, double y) {
    m_input->clickAt(x, y);
}
bool ReaderModel::bubbleAt(ReaderPage& page, QPointF point) {
    return m_input->bubbleAt(page, point);
}

} // namespace ludora
