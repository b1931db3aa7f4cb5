#pragma once

#include "app/ReaderRequest.h"

#include <QWidget>

namespace ludora {

class AppState;

// What the reader layer shows until the reader screen is built: the issue
// asked for and a way to close it.
class ReaderStandIn final : public QWidget {
    Q_OBJECT
public:
    ReaderStandIn(AppState& state, const ReaderRequest& request, QWidget* parent = nullptr);

    const ReaderRequest& request() const { return m_request; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppState& m_state;
    ReaderRequest m_request;
};

} // namespace ludora
