#pragma once

#include "app/navigation/Route.h"
#include "catalog/CatalogShell.h"

class QWidget;

namespace ludora {

class AppState;
class CategoriesSheet;

// The browsing screens' view of the application: the app state's filters,
// navigation and toasts, and the signals those screens follow.
class AppCatalogShell final : public CatalogShell {
    Q_OBJECT
public:
    explicit AppCatalogShell(AppState& state, QObject* parent = nullptr);

    DiscoverFilters filters() const override;
    void setFilters(const DiscoverFilters& filters) override;
    void setSearchText(const QString& text) override;
    void search(const QString& text) override;
    void openDiscover(const DiscoverFilters& filters, bool focus) override;
    void openComic(const Comic& comic) override;
    void openCategory(const QString& name) override;
    void openReader(qint64 chapter, qint64 page, qint64 bubble) override;
    void setShowCategories(bool show) override;
    void showToast(const QString& text, bool isError) override;
    void showRetryToast(const QString& text, std::function<void()> retry) override;
    bool discoverUncovered() const override;
    bool focusSearch() const override;
    void setFocusSearch(bool focus) override;

private:
    AppState& m_state;
};

// The screens of the browsing routes (a category, a collection, the
// dialogue search), each with its own shell.
QWidget* catalogRouteScreen(const Route::Category& route, AppState& state);
QWidget* catalogRouteScreen(const Route::Collection& route, AppState& state);
QWidget* catalogRouteScreen(const Route::Quotes& route, AppState& state);
// The categories sheet's content, with its own shell.
CategoriesSheet* newCategoriesSheet(AppState& state);

} // namespace ludora
