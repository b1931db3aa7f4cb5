#pragma once

#include "catalog/DiscoverFilters.h"
#include "service/Comic.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QListWidget;
class QMenu;

namespace ludora {

class Api;
class CatalogShell;
class Chip;
class ChipScroller;
class ComicGrid;
class DiscoverModel;
class ImageCache;
class ListModeSwitch;
class PageTitle;
class Spinner;
class StateView;
class TextLabel;

// The Discover tab's category picker: a filter field over the genre list,
// "All categories" while nothing is typed, a check on the chosen one.
class GenrePicker final : public QFrame {
    Q_OBJECT
public:
    GenrePicker(QStringList genres, QString current, QWidget* parent);

    // The genres that contain `filter` (ignoring case), in list order.
    static QStringList visible(const QStringList& genres, const QString& filter);

    QLineEdit* field() const { return m_field; }
    QListWidget* list() const { return m_list; }
    // Return in the field: the one visible genre, when there is exactly one.
    void submit();

Q_SIGNALS:
    void chosen(const QString& genre);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refill();

    QStringList m_genres;
    QString m_chosen;
    QLineEdit* m_field;
    QListWidget* m_list;
    TextLabel* m_none;
};

// The Discover tab's root: a paged catalog search shown as a grid or a list,
// with a header that names the search, the sort and filter chips and the
// recent searches, and a footer for loading, empty and failed states.
class DiscoverScreen final : public QWidget {
    Q_OBJECT
public:
    struct SortOption {
        QString key;
        QString label;
        QString icon;
    };
    static const QList<SortOption>& sortOptions();
    static const QList<double>& ratingChoices();

    DiscoverScreen(Api& api, CatalogShell* shell, QWidget* parent = nullptr, ImageCache* cache = nullptr);
    ~DiscoverScreen() override;

    // Computed texts.
    static QString title(const DiscoverFilters& filters);
    static QString subtitle(qint64 total, qsizetype count, bool loading, bool offline);
    static QString ratingTitle(double minimum);
    // Localized order: letter case ignored, digits by value, stable.

    DiscoverModel* model() const { return m_model; }
    ComicGrid* grid() const { return m_grid; }
    PageTitle* pageTitle() const { return m_title; }
    StateView* stateBlock() const { return m_state; }
    QList<Chip*> sortChips() const { return m_sortChips; }
    QList<Chip*> filterChips() const { return m_filterChips; }
    Chip* categoryChip() const { return m_categoryChip; }
    QWidget* recentRow() const { return m_recentRow; }
    QStringList recent() const { return m_recent; }
    const QStringList& genres() const;
    GenrePicker* picker() const { return m_picker; }
    ListModeSwitch* modeSwitch() const { return m_modes; }

    void openComic(const Comic& comic);
    void clearSearch();
    void resetFilters();
    // Opens the category picker, fetching the genres first when none are
    // held yet; one fetch at a time. Never throws.
    QCoro::Task<> openGenres();
    // The category chip's menu (the caller shows it), and shown at a point.
    QMenu* categoryMenu();
    void showCategoryMenu(const QPoint& globalPos);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTitle();
    QWidget* buildSearchRow();
    QWidget* buildRecentRow();
    QWidget* buildFooter();
    void search();
    QCoro::Task<> runSearch(DiscoverFilters filters);
    void onFiltersChanged();
    void onRefresh();
    void onFocusSearch();
    void syncHeader();
    void syncFooter();
    void syncChips();
    void syncRecent();
    void syncMode();
    void showPicker();
    void setFilter(const std::function<void(DiscoverFilters&)>& change);

    QPointer<CatalogShell> m_shell;
    DiscoverModel* m_model;
    bool m_shown = false;
    DiscoverFilters m_searched; // the filters of the last search started here
    bool m_searchedOnce = false;
    QStringList m_recent;
    QStringList m_recentShown; // the chips in the recent row
    QPointer<GenrePicker> m_picker;

    ComicGrid* m_grid;
    QWidget* m_header;
    PageTitle* m_title;
    Spinner* m_titleSpinner;
    ListModeSwitch* m_modes;
    QWidget* m_searchRow;
    Chip* m_searchChip;
    ChipScroller* m_sortRow;
    ChipScroller* m_filterRow;
    QList<Chip*> m_sortChips;
    QList<Chip*> m_filterChips;
    Chip* m_categoryChip = nullptr;
    // Shown while a filter is set, after a separator of its own.
    Chip* m_resetChip = nullptr;
    QWidget* m_resetSeparator = nullptr;
    QWidget* m_recentRow;
    ChipScroller* m_recentChips;
    QWidget* m_footer;
    Spinner* m_footerSpinner;
    StateView* m_state;
};

} // namespace ludora
