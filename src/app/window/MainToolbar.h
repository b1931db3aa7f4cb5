#pragma once

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;
class QMenu;

namespace ludora {

class AccountBadge;
class AppState;
class GhostButton;
class ToolbarSearch;

// The bell of the toolbar: the new-issues section of the Library, with an
// accent mark while there are unread new issues.
class UpdatesBell final : public QAbstractButton {
    Q_OBJECT
public:
    explicit UpdatesBell(QWidget* parent = nullptr);

    void setCount(qint64 count);
    qint64 count() const { return m_count; }
    // "bell" below 1, else "bell.badge".
    QString symbol() const;
    static QString toolTipFor(qint64 count);

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    qint64 m_count = 0;
    bool m_hover = false;
};

// The main window's toolbar: back, the search field, the bell and the
// account menu. It follows AppState and the signed-in user. A plain row
// rather than a QToolBar: it never moves, floats or overflows, and a
// QToolBar's overflow button alone costs the start a style icon.
class MainToolbar final : public QWidget {
    Q_OBJECT
public:
    explicit MainToolbar(AppState& state, QWidget* parent = nullptr);

    GhostButton* backButton() const { return m_back; }
    ToolbarSearch* searchField() const { return m_search; }
    UpdatesBell* bell() const { return m_bell; }
    AccountBadge* accountBadge() const { return m_account; }
    // The account menu as it is now (rebuilt before each opening).
    QMenu* accountMenu() const { return m_menu; }
    void rebuildAccountMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Back, the search field, the bell and the account badge, left to right.
    void buildRow(QHBoxLayout* row);
    void refresh();

    AppState& m_state;
    GhostButton* m_back;
    ToolbarSearch* m_search;
    UpdatesBell* m_bell;
    AccountBadge* m_account;
    QMenu* m_menu;
};

} // namespace ludora
