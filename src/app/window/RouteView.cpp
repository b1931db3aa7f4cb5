#include "app/window/RouteView.h"

#include "app/navigation/AppState.h"
#include "app/shells/AppCatalogShell.h"
#include "app/shells/AppDetailShell.h"
#include "app/shells/CommentsBinding.h"
#include "app/window/PlaceholderScreen.h"
#include "clubs/ClubView.h"
#include "comments/CommentsView.h"
#include "detail/DetailView.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

QString RouteView::screenName(const Route& route) {
    switch (route.kind()) {
    case Route::Kind::comic:
        return u"Comic"_s;
    case Route::Kind::comments:
        return u"Discussion"_s;
    case Route::Kind::category:
        return u"Category"_s;
    case Route::Kind::collection:
        return u"Collection"_s;
    case Route::Kind::club:
        return u"Reading club"_s;
    case Route::Kind::quotes:
        return u"Quotes"_s;
    }
    return {};
}

QString RouteView::screenDetail(const Route& route) {
    if (const auto* p = route.get<Route::ComicPage>())
        return p->comic.title.isEmpty() ? u"Comic %1"_s.arg(p->comic.id) : p->comic.title;
    if (const auto* p = route.get<Route::Comments>())
        return p->title + u" · comic "_s + QString::number(p->comicId);
    if (const auto* p = route.get<Route::Category>())
        return p->name;
    if (const auto* p = route.get<Route::Collection>())
        return p->title + u" · collection "_s + QString::number(p->id);
    if (const auto* p = route.get<Route::Club>())
        return u"Club "_s + QString::number(p->id);
    if (const auto* p = route.get<Route::Quotes>())
        return p->text;
    return {};
}

RouteView::RouteView(const Route& route, AppState& state, QWidget* parent) : QWidget(parent), m_route(route) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const auto* p = route.get<Route::ComicPage>()) {
        auto* shell = new AppDetailShell(state);
        m_screen = new DetailView(p->comic, shell, DetailView::Services{&state.api()});
        shell->setParent(m_screen);
    } else if (const auto* p = route.get<Route::Comments>()) {
        auto* view = new CommentsView(p->comicId, p->title, commentsShell(state));
        connect(&state, &AppState::refreshTickChanged, view, &CommentsView::reload);
        m_screen = view;
    } else if (const auto* c = route.get<Route::Club>()) {
        auto* view = new ClubView(c->id, commentsShell(state));
        connect(&state, &AppState::refreshTickChanged, view, &ClubView::reload);
        m_screen = view;
    } else if (QWidget* browsing = catalogRouteScreen(route, state)) {
        m_screen = browsing;
    } else {
        // Each route's own screen takes this place as it is built; until then
        // a page that names it.
        m_screen = new PlaceholderScreen(screenName(route), screenDetail(route));
    }
    layout->addWidget(m_screen);
}

} // namespace ludora
