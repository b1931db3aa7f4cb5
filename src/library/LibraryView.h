#pragma once

#include "components/ConfirmSheet.h"
#include "library/LibraryModel.h"
#include "library/LibrarySection.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace ludora {

class Chip;
class ChipScroller;
class ComicGrid;
class GhostButton;
class ImageCache;
class LibraryDownloadsList;
class LibraryShell;
class LibrarySavedGrid;
class PageTitle;
class PillButton;
class Spinner;
class StateView;

// The Library tab: one section of the user's library at a time (bookmarks,
// new issues, the four reading lists, history, saved pages, downloads),
// chosen with the chips under the title or from outside through the
// shell's section, each sorted and shown as a grid or a list. It loads on
// its first showing, then whenever the section, the sort, the account, the
// refresh counter or (in the downloads section) the set of downloads
// changes.
class LibraryView final : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kSortKey = "library_sort";
    static constexpr auto kListKey = "library_list";

    // `downloads` and `cache` may be null for the shared ones.
    LibraryView(Api& api, LibraryShell* shell, QWidget* parent = nullptr, Downloads* downloads = nullptr,
                ImageCache* cache = nullptr);
    ~LibraryView() override;

    QList<LibrarySection> sections() const;
    QString currentSection() const;
    bool showsSort() const;
    QString loadKey() const;
    QString countsKey() const;
    // What a click on a comic of the current section opens.
    void open(const Comic& comic);

    // The downloads section's actions.
    void readDownload(const Downloads::Item& item);
    void removeDownload(const Downloads::Item& item);
    void removeAllDownloads();
    void openDownloadComic(const Downloads::Item& item);
    void showDownloadFolder(const Downloads::Item& item);
    void showDownloadsFolder();
    // Asks first, in a dialog whose "Remove all" runs removeAllDownloads.
    void confirmRemoveAll();

    // The stored choices, shared with the other screens that bind them.
    QString sort() const { return m_sort; }
    void setSort(const QString& sort);
    void setListMode(bool list);

    // How a folder is shown in the file manager; tests put their own.
    std::function<void(const QString& path)> reveal;

    // What is shown, for tests.
    LibraryModel* model() const { return m_model; }
    ComicGrid* grid() const { return m_grid; }
    PageTitle* title() const { return m_title; }
    QList<Chip*> sectionChips() const { return m_chips; }
    Chip* sectionChip(const QString& key) const;
    QWidget* unreadDot() const { return m_dot; }
    Chip* recentChip() const { return m_recent; }
    Chip* titleChip() const { return m_byTitle; }
    GhostButton* gridButton() const { return m_gridButton; }
    GhostButton* listButton() const { return m_listButton; }
    PillButton* showFolderButton() const { return m_showFolder; }
    PillButton* removeAllButton() const { return m_removeAll; }
    QWidget* signInCard() const { return m_signIn; }
    LibrarySavedGrid* savedGrid() const { return m_saved; }
    StateView* stateBlock() const { return m_state; }
    LibraryDownloadsList* downloadsList() const { return m_downloadsList; }
    ConfirmSheet* removeAllDialog() const { return m_confirm; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildFooter();
    void sync();
    void syncChips();
    void syncTrailing();
    void syncFooter();
    void syncDownloads();
    void syncLoad();
    void syncCounts();
    void placeDot();
    void orderTabStops();
    void readSettings();
    void startLoad(bool reset);
    bool signedIn() const;
    qint64 userId() const;
    QHash<qint64, qint64> downloadPositions() const;

    Api* m_api;
    QPointer<LibraryShell> m_shell;
    Downloads* m_downloads;
    ImageCache* m_cache;
    LibraryModel* m_model;
    QString m_sort = QStringLiteral("recent");
    bool m_listMode = false;
    bool m_shownOnce = false;
    QString m_loadedKey;
    QString m_countsKey;
    QString m_shownSection;
    QStringList m_chipKeys;

    ComicGrid* m_grid;
    QWidget* m_header;
    PageTitle* m_title;
    ChipScroller* m_chipScroller;
    QList<Chip*> m_chips;
    QWidget* m_dot;
    Spinner* m_headerSpinner;
    PillButton* m_showFolder;
    PillButton* m_removeAll;
    Chip* m_recent;
    Chip* m_byTitle;
    QWidget* m_layoutButtons;
    GhostButton* m_gridButton;
    GhostButton* m_listButton;

    QWidget* m_footer;
    QWidget* m_signIn;
    LibrarySavedGrid* m_saved;
    QWidget* m_footerSpinner;
    StateView* m_state;
    LibraryDownloadsList* m_downloadsList;
    QPointer<ConfirmSheet> m_confirm;
};

} // namespace ludora
