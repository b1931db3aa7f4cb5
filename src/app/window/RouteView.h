#pragma once

#include "app/navigation/Route.h"

#include <QWidget>

namespace ludora {

class AppState;

// The screen a route names, filling the page it is given. The only place
// that knows which screen belongs to which route.
class RouteView final : public QWidget {
    Q_OBJECT
public:
    RouteView(const Route& route, AppState& state, QWidget* parent = nullptr);

    const Route& route() const { return m_route; }
    QWidget* screen() const { return m_screen; }

private:
    Route m_route;
    QWidget* m_screen = nullptr;
};

} // namespace ludora
