#include "app/SettingsWindow.h"

#include "app/AppProfileShell.h"
#include "app/AppState.h"
#include "components/Palette.h"
#include "profile/SettingsView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

SettingsWindow::SettingsWindow(AppState& state, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(u"settings"_s);
    setWindowTitle(u"Settings"_s);
    auto* shell = new AppProfileShell(state, this);
    m_view = new SettingsView(ProfileModel::Options{&state.api(), nullptr, nullptr, shell, {}}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Each tab has a height of its own, as the window's content.
    const auto fit = [this] { setFixedSize(SettingsView::kWidth, m_view->preferredHeight()); };
    connect(m_view, &SettingsView::preferredHeightChanged, this, fit);
    fit();
}

void SettingsWindow::present() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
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
