#include "app/MainWindow.h"

#include "service/Api.h"
#include "service/JsonReaders.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(u"Ludora"_s);
    resize(1320, 860);
    setMinimumSize(960, 620);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_status = new QLabel(central);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_status);
    setCentralWidget(central);
    connect(&Api::shared(), &Api::changed, this, &MainWindow::updateStatus);
    updateStatus();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        startSession();
    }
}

QCoro::Task<> MainWindow::startSession() {
    QPointer<MainWindow> self(this);
    QString error;
    try {
        co_await Api::shared().bootstrap();
    } catch (const ApiError& e) {
        error = e.message;
    }
    if (!self)
        co_return;
    m_error = error;
    updateStatus();
}

void MainWindow::updateStatus() {
    const Api& api = Api::shared();
    QString text;
    if (!m_error.isEmpty())
        text = m_error;
    else if (!api.ready())
        text = u"Connecting…"_s;
    else if (api.user())
        text = u"Signed in as "_s + jsonString(*api.user(), "name");
    else
        text = u"Connected to "_s + api.endpointURL().host();
    m_status->setText(text);
}

} // namespace ludora
