#pragma once

#include <QWidget>

namespace ludora {

class AppState;
class SettingsView;

// The settings window: the General, Reader and Storage tabs, its height
// following the tab; Esc closes it, as a dialog.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppState& state, QWidget* parent = nullptr);

    // Shows it, or brings it to the front when it is open.
    void present();
    SettingsView* view() const { return m_view; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsView* m_view;
};

} // namespace ludora
