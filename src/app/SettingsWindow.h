#pragma once

#include <QWidget>

namespace ludora {

class AppState;

// The settings window. Its screen (general, reader and storage settings)
// takes the place of the stand-in as it is built.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppState& state, QWidget* parent = nullptr);

    // Shows it, or brings it to the front when it is open.
    void present();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ludora
