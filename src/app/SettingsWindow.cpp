#include "app/SettingsWindow.h"

#include "app/PlaceholderScreen.h"
#include "components/Palette.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

SettingsWindow::SettingsWindow(AppState&, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(u"settings"_s);
    setWindowTitle(u"Settings"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PlaceholderScreen(u"Settings"_s, u"General, reader and storage"_s));
    resize(620, 460);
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
