#include "reader/views/ReaderScreen.h"

#include "components/AccessibleRole.h"
#include "components/ComicActions.h"
#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderRootView.h"
#include "reader/views/ReaderStage.h"
#include "reader/views/chrome/ReaderInputFilter.h"
#include "reader/views/chrome/ReaderPromptPresenter.h"
#include "reader/views/menus/ReaderActionsPresenter.h"
#include "reader/views/sheets/ReaderSheets.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ludora {

ReaderScreen::ReaderScreen(const ReaderRequest& request, std::function<void()> close, QWidget* parent)
    : ReaderScreen(request, ReaderServices{}, ReaderParts::standard(), std::move(close), parent) {}

ReaderScreen::ReaderScreen(const ReaderRequest& request, const ReaderServices& services, ReaderParts parts,
                           std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_request(request), m_close(std::move(close)),
      m_model(std::make_unique<ReaderModel>(withSignIn(services))) {
    // The request is on its way while the views are made.
    m_model->askAhead(request.chapter);
    m_root = new ReaderRootView(*m_model, std::move(parts), m_close, this);
    // The reader's surface takes the keys for the pages: to a screen reader
    // it is the document, its pages inside.
    setAccessibleRole(staticMetaObject, QAccessible::Document);
    m_sheets = new ReaderSheets(*m_model, *this);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Reader"_s);
    setPalette(ReaderColors::palette());
    m_model->setWindow(this, this);
    m_model->setShell(this, this);
    // Keys, the pointer and the wheel of this window go to the model.
    m_input = new ReaderInputFilter(*m_model, this, this);
    m_prompts = new ReaderPromptPresenter(*m_model, this);
    m_actions = new ReaderActionsPresenter(*m_model, this);
    connect(m_model.get(), &ReaderModel::chromeChanged, this, &ReaderScreen::syncPointer);
}

void ReaderScreen::closeReader() {
    if (m_close)
        m_close();
}

ReaderServices ReaderScreen::withSignIn(ReaderServices services) {
    // Saving a page signed out offers the sign-in, as the rest of the program does.
    if (!services.needsSignIn && ComicActions::shared().needsSignIn)
        services.needsSignIn = ComicActions::shared().needsSignIn;
    return services;
}

ReaderScreen::~ReaderScreen() {
    delete m_input;
    m_input = nullptr;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    disconnect(m_model.get(), &ReaderModel::chromeChanged, this, &ReaderScreen::syncPointer);
    m_model->stop();
    showPointer();
    delete m_sheets;
    // The views go before the model they read.
    delete m_root;
    m_root = nullptr;
}

void ReaderScreen::syncPointer() {
    const bool asked = m_model->pointerHidden();
    if (asked == m_pointerAsked)
        return;
    m_pointerAsked = asked;
    if (!asked) {
        showPointer();
        return;
    }
    // Never under the pointer in a menu or a sheet that is up.
    if (!m_pointerHidden && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        m_pointerHidden = true;
    }
}

void ReaderScreen::showPointer() {
    if (!m_pointerHidden)
        return;
    m_pointerHidden = false;
    QGuiApplication::restoreOverrideCursor();
}

ReaderStage& ReaderScreen::stage() {
    return m_root->stage();
}

bool ReaderScreen::isFullScreen() const {
    const QWidget* w = window();
    return w && w->isFullScreen();
}

void ReaderScreen::setFullScreen(bool on) {
    QWidget* w = window();
    if (!w)
        return;
    w->setWindowState(on ? w->windowState() | Qt::WindowFullScreen
                         : w->windowState() & ~Qt::WindowFullScreen);
}

double ReaderScreen::devicePixelRatio() const {
    return devicePixelRatioF();
}

void ReaderScreen::watchWindow() {
    QWidget* w = window();
    if (!w || w == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = w;
    w->installEventFilter(this);
    if (QWindow* handle = w->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &ReaderScreen::densityMayHaveChanged,
                Qt::UniqueConnection);
}

void ReaderScreen::densityMayHaveChanged() {
    // Another screen density: the pictures are made again for it.
    if (devicePixelRatioF() == m_ratio)
        return;
    m_ratio = devicePixelRatioF();
    m_model->requestImages(m_model->current());
    if (m_model->column()) {
        const QSet<int> live = m_model->livePages();
        m_model->requestPages(QList<int>(live.cbegin(), live.cend()));
    }
}

void ReaderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    watchWindow();
    m_ratio = devicePixelRatioF();
    if (!m_model->started()) {
        m_model->setStageSize(stage().width(), stage().height());
        m_model->start(m_request);
        stage().sync();
    }
}

void ReaderScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window hides us spontaneously; only leaving the screen stops.
    if (!event->spontaneous())
        m_model->stop();
}

bool ReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow) {
        if (event->type() == QEvent::WindowStateChange) {
            m_model->windowFullScreenChanged(isFullScreen());
        } else if (event->type() == QEvent::ScreenChangeInternal) {
            // Another screen density: the pictures are made again for it.
            if (devicePixelRatioF() != m_ratio) {
                m_ratio = devicePixelRatioF();
                m_model->requestImages(m_model->current());
                if (m_model->column())
                    m_model->requestPages(
                        QList<int>(m_model->livePages().cbegin(), m_model->livePages().cend()));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReaderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_root->setGeometry(rect());
}

void ReaderScreen::keyPressEvent(QKeyEvent* event) {
    // Esc leaves the reader, but one a field passed on stays with it: the
    // reader and what was typed in it stay.
    if (event->key() == Qt::Key_Escape && ReaderInputFilter::editingText(QApplication::focusWidget())) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_model->stop();
        if (m_close)
            m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ludora
