#pragma once

#include <QDialog>
#include <functional>

namespace ludora {

// A sheet over the main window: a window-modal dialog holding one screen.
// However it is closed, `onClosed` runs once (the flag that showed it goes
// back to false).
class SheetHost final : public QDialog {
    Q_OBJECT
public:
    enum class Chrome {
        closeButton, // a Close button under the screen, a size of its own
        none,        // the screen has its own buttons; the sheet takes its size
    };

    SheetHost(QWidget* window, const QString& title, QWidget* content, std::function<void()> onClosed,
              Chrome chrome = Chrome::closeButton);

    QWidget* content() const { return m_content; }

protected:
    void done(int result) override;

private:
    QWidget* m_content;
    std::function<void()> m_onClosed;
};

} // namespace ludora
