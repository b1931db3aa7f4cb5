#pragma once

#include <QMainWindow>
#include <qcoro/qcorotask.h>

class QLabel;

namespace ludora {

// The bare main window: it bootstraps a session with the service and says
// how that went. The real shell replaces its content.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> startSession();
    void updateStatus();

    QLabel* m_status = nullptr;
    QString m_error;
    bool m_started = false;
};

} // namespace ludora
