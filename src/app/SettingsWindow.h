#pragma once

#include <QWidget>

namespace ludora {

class AppState;

// The settings window; Esc closes it, as a dialog. Its screen (general, reader and storage settings)
// takes the place of the stand-in as it is built.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppState& state, QWidget* parent = nullptr);

    // Shows it, or brings it to the front when it is open.
    void present();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ludora
