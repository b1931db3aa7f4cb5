#pragma once

#include "catalog/DiscoverFilters.h"
#include "service/Comic.h"

#include <QObject>
#include <QString>
#include <functional>

namespace ludora {

// What the browsing screens (Discover, the categories sheet, the category,
// collection and dialogue-search pages) ask of the application around them:
// the Discover filters, navigation, toasts and what they watch. The app
// fills it from its state; tests give one of their own.
class CatalogShell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual DiscoverFilters filters() const = 0;
    // Emits filtersChanged only on a change.
    virtual void setFilters(const DiscoverFilters& filters) = 0;
    virtual void setSearchText(const QString& text) = 0;
    // The toolbar's search: trimmed, kept as a recent search, shown in
    // Discover with the other filters unchanged.
    virtual void search(const QString& text) = 0;
    // Discover with all five filters replaced and its stack emptied.
    virtual void openDiscover(const DiscoverFilters& filters, bool focus) = 0;

    virtual void openComic(const Comic& comic) = 0;
    virtual void openCategory(const QString& name) = 0;
    // Does nothing for an issue below 1; the page is raised to at least 1.
    virtual void openReader(qint64 chapter, qint64 page, qint64 bubble) = 0;
    virtual void setShowCategories(bool show) = 0;

    virtual void showToast(const QString& text, bool isError) = 0;
    // An error toast whose "Try again" button runs `retry`.
    virtual void showRetryToast(const QString& text, std::function<void()> retry) = 0;

    // Discover's root is what the user sees: its tab selected and no page
    // pushed over it.
    virtual bool discoverUncovered() const = 0;
    virtual bool focusSearch() const = 0;
    virtual void setFocusSearch(bool focus) = 0;

Q_SIGNALS:
    void filtersChanged();
    // The refresh counter moved (the reader closed, the Refresh command).
    void refreshRequested();
    void focusSearchChanged();
};

} // namespace ludora
