#pragma once

#include <QMainWindow>

namespace ludora {

class AppCommands;
class AppState;
class RootView;

// The main window: the menu bar and the root view. Closing it only hides it;
// the application decides whether the program goes on (closed()).
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1320, 860};
    static constexpr QSize kMinimumSize{960, 620};

    explicit MainWindow(AppState& state, QWidget* parent = nullptr);

    RootView* rootView() const { return m_root; }
    AppCommands* commands() const { return m_commands; }

Q_SIGNALS:
    // The user closed the window (it is hidden, not deleted).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Full screen puts the menu bar away, as desktops do.
    void changeEvent(QEvent* event) override;

private:
    static QList<QAction*> commandsOf(const QList<QAction*>& actions);

    RootView* m_root;
    AppCommands* m_commands = nullptr;
};

} // namespace ludora
