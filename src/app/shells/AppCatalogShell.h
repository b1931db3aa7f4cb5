#pragma once

#include "catalog/CatalogShell.h"

class QWidget;

namespace ludora {

class AppState;
class CategoriesSheet;
class Route;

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

// The screen of a browsing route (a category, a collection, the dialogue
// search) with its own shell; null for the other routes.
QWidget* catalogRouteScreen(const Route& route, AppState& state);
// The categories sheet's content, with its own shell.
CategoriesSheet* newCategoriesSheet(AppState& state);

} // namespace ludora
