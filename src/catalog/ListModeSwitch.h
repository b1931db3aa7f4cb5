#pragma once

#include <QWidget>

namespace ludora {

class GhostButton;

// "Grid view" and "List view": two icon buttons over the shared list
// setting, the active one in the accent colour. Every switch on screen
// follows a change made on any of them.
class ListModeSwitch final : public QWidget {
    Q_OBJECT
public:
    explicit ListModeSwitch(QWidget* parent = nullptr);

    GhostButton* gridButton() const { return m_grid; }
    GhostButton* listButton() const { return m_list; }

Q_SIGNALS:
    // The setting changed, here or elsewhere.
    void changed(bool list);

private:
    void sync();

    GhostButton* m_grid;
    GhostButton* m_list;
};

} // namespace ludora
