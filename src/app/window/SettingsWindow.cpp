#include "app/window/SettingsWindow.h"

#include "app/navigation/AppState.h"
#include "app/shells/AppProfileShell.h"
#include "components/AccessibleRole.h"
#include "components/Palette.h"
#include "profile/SettingsView.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

SettingsWindow::SettingsWindow(AppState& state, QWidget* parent) : QWidget(parent, Qt::Window) {
    // A top-level QWidget reads as a filler; this one is a window of its own.
    setAccessibleRole(staticMetaObject, QAccessible::Window);
    setObjectName(u"settings"_s);
    setWindowTitle(u"Settings"_s);
    auto* shell = new AppProfileShell(state, this);
    m_view = new SettingsView(ProfileModel::Options{&state.api(), nullptr, nullptr, shell, {}}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Each tab has a height of its own, as the window's content.
    connect(m_view, &SettingsView::preferredHeightChanged, this, &SettingsWindow::fitHeight);
    fitHeight();
}

void SettingsWindow::fitHeight() {
    setFixedSize(SettingsView::kWidth, m_view->preferredHeight());
    if (!isVisible())
        return;
    // A taller tab must not reach past the screen's edge.
    const QRect available = availableFor(this);
    const QSize frame = frameSize();
    QPoint at = frameGeometry().topLeft();
    at.setY(std::clamp(at.y(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - frame.height())));
    if (at != frameGeometry().topLeft())
        move(at);
}

QSize SettingsWindow::frameSize() const {
    if (testAttribute(Qt::WA_WState_Created) && frameGeometry().size() != size())
        return frameGeometry().size();
    // A title bar's worth, until the window manager has said.
    return size() + QSize(0, 32);
}

QRect SettingsWindow::availableFor(const QWidget* beside) const {
    QScreen* screen = beside ? beside->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint SettingsWindow::placement(QSize size, const QRect& mainFrame, const QRect& available) {
    const int w = size.width();
    const int h = size.height();
    const int y =
        std::clamp(mainFrame.top(), available.top(), std::max(available.top(), available.bottom() + 1 - h));
    const int right = mainFrame.right() + 1 + kGap;
    if (right + w <= available.right() + 1)
        return {right, y};
    const int left = mainFrame.left() - kGap - w;
    if (left >= available.left())
        return {left, y};
    // No room beside it: over the side of the main window farther from its
    // middle, where the sheets stand.
    const bool mainLeans = mainFrame.center().x() <= available.center().x();
    const int x = mainLeans ? available.right() + 1 - w : available.left();
    return {std::max(available.left(), x), y};
}

void SettingsWindow::present(QWidget* beside) {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible() && beside && !isMaximized() && !isFullScreen())
        move(placement(frameSize(), beside->frameGeometry(), availableFor(beside)));
    show();
    raise();
    activateWindow();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::background());
}

} // namespace ludora
