#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace ludora {

class AppState;

// Esc goes back one page in the main window, and on a section's root page
// leaves full screen. An application-wide event filter that consumes Esc
// only when nothing else wants it: not while text is edited, a sheet or
// dialog is open, the reader is shown, or in another window.
class KeyHandler final : public QObject {
    Q_OBJECT
public:
    // `content` lies in the main window: Esc counts only in its window.
    KeyHandler(AppState& state, QWidget* content, QObject* parent = nullptr);
    ~KeyHandler() override;

    // The rule for one key press in `window`; true when it consumed it.
    bool handle(const QKeyEvent& event, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& m_state;
    QPointer<QWidget> m_content;
};

} // namespace ludora
