#pragma once

#include "catalog/DiscoverFilters.h"
#include "service/NavigationShell.h"

#include <QString>

namespace ludora {

// What the browsing screens (Discover, the categories sheet, the category,
// collection and dialogue-search pages) ask of the application around them
// besides the comic, the reader and the toasts: the Discover filters, the
// other ways out and what they watch. The app fills it from its state; tests
// give one of their own.
class CatalogShell : public NavigationShell {
    Q_OBJECT
public:
    using NavigationShell::NavigationShell;

    virtual DiscoverFilters filters() const = 0;
    // Emits filtersChanged only on a change.
    virtual void setFilters(const DiscoverFilters& filters) = 0;
    virtual void setSearchText(const QString& text) = 0;
    // The toolbar's search: trimmed, kept as a recent search, shown in
    // Discover with the other filters unchanged.
    virtual void search(const QString& text) = 0;
    // Discover with all five filters replaced and its stack emptied.
    virtual void openDiscover(const DiscoverFilters& filters, bool focus) = 0;

    virtual void openCategory(const QString& name) = 0;
    virtual void setShowCategories(bool show) = 0;

    // Discover's root is what the user sees: its tab selected and no page
    // pushed over it.
    virtual bool discoverUncovered() const = 0;
    virtual bool focusSearch() const = 0;
    virtual void setFocusSearch(bool focus) = 0;

Q_SIGNALS:
    void filtersChanged();
    void focusSearchChanged();
};

} // namespace ludora
