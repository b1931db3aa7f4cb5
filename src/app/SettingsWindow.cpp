/*
 * Wraps the settings view in a top-level window of fixed size that is refitted whenever the view
 * reports a new preferred height. The owner calls present() both for the first showing and for
 * later ones.
 */
#include "app/SettingsWindow.h"

#include "app/AppProfileShell.h"
#include "app/AppState.h"
#include "components/Palette.h"
#include "profile/SettingsView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

// A top-level QWidget reads as a filler; this one is a window of its own.
QAccessibleInterface* settingsWindowAccessible(const QString& key, QObject* object) {
    // Qt asks the factory about other classes too, so the full class name has to match; null
    // leaves the object to the other factories.
    if (key == QLatin1String(SettingsWindow::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

SettingsWindow::SettingsWindow(AppState& state, QWidget* parent) : QWidget(parent, Qt::Window) {
    // A static initializer runs once per process, so a second window does not install the factory
    // again.
    static const bool factory = [] {
        QAccessible::installFactory(&settingsWindowAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    setObjectName(u"settings"_s);
    setWindowTitle(u"Settings"_s);
    auto* shell = new AppProfileShell(state, this);
    m_view = new SettingsView(ProfileModel::Options{&state.api(), nullptr, nullptr, shell, {}}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Each tab has a height of its own, as the window's content.
    const auto fit = [this] { setFixedSize(SettingsView::kWidth, m_view->preferredHeight()); };
    // The signal covers later changes only, so fit() also runs once by hand to give the window its
    // first size.
    connect(m_view, &SettingsView::preferredHeightChanged, this, fit);
    fit();
}

void SettingsWindow::present() {
    // Only the minimized bit is cleared, so a maximized or full-screen state survives.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    // Esc with a modifier held is passed on and does not close the window.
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
