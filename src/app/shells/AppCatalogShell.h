#pragma once

#include "app/navigation/Route.h"
#include "app/shells/AppNavigation.h"
#include "catalog/CatalogShell.h"

class QWidget;

namespace ludora {

class CategoriesSheet;

// The browsing screens' view of the application: the app state's filters
// and navigation, and the signals those screens follow.
class AppCatalogShell final : public AppNavigation<CatalogShell> {
    Q_OBJECT
public:
    explicit AppCatalogShell(AppState& state, QObject* parent = nullptr);

    DiscoverFilters filters() const override;
    void setFilters(const DiscoverFilters& filters) override;
    void setSearchText(const QString& text) override;
    void search(const QString& text) override;
    void openDiscover(const DiscoverFilters& filters, bool focus) override;
    void openCategory(const QString& name) override;
    void setShowCategories(bool show) override;
    bool discoverUncovered() const override;
    bool focusSearch() const override;
    void setFocusSearch(bool focus) override;
};

// The screens of the browsing routes (a category, a collection, the
// dialogue search), each with its own shell.
QWidget* catalogRouteScreen(const Route::Category& route, AppState& state);
QWidget* catalogRouteScreen(const Route::Collection& route, AppState& state);
QWidget* catalogRouteScreen(const Route::Quotes& route, AppState& state);
// The categories sheet's content, with its own shell.
CategoriesSheet* newCategoriesSheet(AppState& state);

} // namespace ludora
