#include "reader/views/ReaderScreen.h"

#include "reader/model/ReaderModel.h"
#include "reader/views/ReaderColors.h"
#include "reader/views/ReaderStage.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace ludora {

ReaderScreen::ReaderScreen(const ReaderRequest& request, std::function<void()> close, QWidget* parent)
    : ReaderScreen(request, ReaderServices{}, std::move(close), parent) {}

ReaderScreen::ReaderScreen(const ReaderRequest& request, const ReaderServices& services,
                           std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_request(request), m_close(std::move(close)),
      m_model(std::make_unique<ReaderModel>(services)),
      m_stage(new ReaderStage(*m_model, m_close, this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Reader"_s);
    setPalette(ReaderColors::palette());
    setAutoFillBackground(false);
    m_model->setWindow(this, this);
}

ReaderScreen::~ReaderScreen() {
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_model->stop();
    // The views go before the model they read.
    delete m_stage;
    m_stage = nullptr;
}

bool ReaderScreen::isFullScreen() const {
    const QWidget* w = window();
    return w && w->isFullScreen();
}

void ReaderScreen::setFullScreen(bool on) {
    QWidget* w = window();
    if (!w)
        return;
    if (on)
        w->showFullScreen();
    else
        w->showNormal();
}

double ReaderScreen::devicePixelRatio() const {
    return devicePixelRatioF();
}

void ReaderScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (QWidget* w = window(); w && w != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        w->installEventFilter(this);
    }
    if (!m_model->started()) {
        m_model->setStageSize(m_stage->width(), m_stage->height());
        m_model->start(m_request);
        m_stage->sync();
    }
}

void ReaderScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window hides us spontaneously; only leaving the screen stops.
    if (!event->spontaneous())
        m_model->stop();
}

bool ReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        m_model->windowFullScreenChanged(isFullScreen());
    return QWidget::eventFilter(watched, event);
}

void ReaderScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ReaderColors::background());
}

void ReaderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_stage->setGeometry(rect());
}

void ReaderScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_model->stop();
        if (m_close)
            m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ludora
