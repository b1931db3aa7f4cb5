#pragma once

#include <QWidget>

namespace ludora {

class AppState;
class SettingsView;

// The settings window: the General, Reader and Storage tabs, its height
// following the tab; Esc closes it, as a dialog. A window of its own (no
// transient parent, which would keep it over the main window and its sheets),
// opened beside the main window and always wholly on screen.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppState& state, QWidget* parent = nullptr);

    // Shows it, or brings it to the front when it is open. A window that was
    // closed opens beside `beside` (the main window) again.
    void present(QWidget* beside = nullptr);
    SettingsView* view() const { return m_view; }

    // Where a window of `size` (with its frame) opens: right of the main
    // window, else left of it, else at the screen's edge away from the main
    // window's middle, where its sheets show; always inside `available`.
    static QPoint placement(QSize size, const QRect& mainFrame, const QRect& available);
    static constexpr int kGap = 16;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitHeight();
    // The frame's size, its decorations guessed before it was first shown.
    QSize frameSize() const;
    QRect availableFor(const QWidget* beside) const;

    SettingsView* m_view;
};

} // namespace ludora
