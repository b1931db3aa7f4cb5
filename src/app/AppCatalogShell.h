#pragma once

#include "catalog/CatalogShell.h"

namespace ludora {

class AppState;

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

} // namespace ludora
