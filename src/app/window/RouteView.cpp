/*
 * Maps a navigation route to the screen that shows it and fills itself with that screen. The
 * constructor does the whole job: visit() runs the branch for the route's kind, and the widget it
 * returns goes into a layout without margins. Nothing is swapped later, so another route needs
 * another RouteView.
 */
#include "app/window/RouteView.h"

#include "app/navigation/AppState.h"
#include "app/shells/AppCatalogShell.h"
#include "app/shells/AppDetailShell.h"
#include "app/shells/CommentsBinding.h"
#include "clubs/ClubView.h"
#include "comments/CommentsView.h"
#include "detail/DetailView.h"

#include <QVBoxLayout>

namespace ludora {

RouteView::RouteView(const Route& route, AppState& state, QWidget* parent) : QWidget(parent), m_route(route) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_screen = route.visit(
        [&state](const Route::ComicPage& p) -> QWidget* {
            // The view needs its shell at construction, so the shell starts without a parent and
            // is handed to the view afterwards, which then deletes it.
            auto* shell = new AppDetailShell(state);
            auto* view = new DetailView(p.comic, shell, DetailView::Services{&state.api()});
            shell->setParent(view);
            return view;
        },
        [&state](const Route::Comments& p) -> QWidget* {
            auto* view = new CommentsView(p.comicId, p.title, commentsShell(state));
            // The view is the receiver, so the connection ends when the view is destroyed.
            connect(&state, &AppState::refreshTickChanged, view, &CommentsView::reload);
            return view;
        },
        [&state](const Route::Club& p) -> QWidget* {
            auto* view = new ClubView(p.id, commentsShell(state));
            connect(&state, &AppState::refreshTickChanged, view, &ClubView::reload);
            return view;
        },
        [&state](const Route::Category& p) { return catalogRouteScreen(p, state); },
        [&state](const Route::Collection& p) { return catalogRouteScreen(p, state); },
        [&state](const Route::Quotes& p) { return catalogRouteScreen(p, state); });
    layout->addWidget(m_screen);
}

} // namespace ludora
