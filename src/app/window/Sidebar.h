#pragma once

#include "app/navigation/Tab.h"
#include "service/LocalHistory.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace ludora {

class AppState;
class CoverImage;
class SidebarContinueCard;

// The capsule count of a sidebar row: the number, "99+" from 100; the accent
// scheme, or the quiet one when soft.
struct CountBadge {
    static QString text(qint64 n);
    static QFont font();
    static QSizeF size(qint64 n);
    static void paint(QPainter& painter, const QRectF& rect, qint64 n, bool soft);
};

// One row of the sidebar: an icon, a title and a trailing count (or a
// spinner); a tab row may carry a disclosure chevron.
class SidebarRow final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { tab, libraryItem, browse };
    static constexpr int kTabHeight = 30;
    static constexpr int kItemHeight = 26;

    SidebarRow(Kind kind, QString key, const QString& title, QString symbol, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString key() const { return m_key; }
    QString title() const { return text(); }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setCount(qint64 count, bool soft);
    qint64 count() const { return m_count; }
    bool isSoft() const { return m_soft; }
    bool showsBadge() const { return m_count >= 1 && !m_busy; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // A chevron at the trailing end that folds the rows under this one.
    void setDisclosure(bool present, bool open);
    bool hasDisclosure() const { return m_disclosure; }
    bool isOpen() const { return m_open; }
    // Opens or folds the rows under this one, as the chevron does.
    void toggleDisclosure();

    QSize sizeHint() const override;

Q_SIGNALS:
    void disclosureToggled(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF chevronRect() const;
    int rowHeight() const;

    Kind m_kind;
    QString m_key;
    QString m_symbol;
    bool m_selected = false;
    qint64 m_count = 0;
    bool m_soft = false;
    bool m_busy = false;
    bool m_disclosure = false;
    bool m_open = true;
    bool m_hover = false;
    int m_spin = 0;
    QTimer* m_spinTimer = nullptr;
};

// The left column of the main window: the four sections with the Library's
// sub-sections and their counts, shortcuts into the catalog, and a card to
// continue the issue read last on this computer.
class Sidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 210;
    static constexpr int kIdealWidth = 236;
    static constexpr int kMaxWidth = 300;

    struct LibraryItem {
        QString key;
        QString title;
        QString icon;
    };

    explicit Sidebar(AppState& state, QWidget* parent = nullptr);

    // The library items for a sign-in state and the service's flags.
    static QList<LibraryItem> libraryItems(bool signedIn, const QJsonObject& flags);

    QStringList libraryKeys() const;
    SidebarRow* row(const QString& key) const;
    SidebarRow* tabRow(Tab tab) const;
    bool libraryOpen() const { return m_libraryOpen; }
    void setLibraryOpen(bool open);
    const std::optional<LocalHistory::Entry>& continueItem() const { return m_continueItem; }
    SidebarContinueCard* continueCard() const { return m_card; }

    // The start-up bootstrap has answered (or failed): the place kept for the
    // reading lists until then is given back.
    void startUpAnswered();

    // Whether a download is running; the Downloads row shows a spinner then.
    // Set by the shell from the download queue.
    void setDownloadsBusy(bool busy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildList(QVBoxLayout* outer);
    void buildLibraryItemsPlace();
    void buildBrowseRows();
    void buildContinueCard(QVBoxLayout* outer);
    void followState();
    void rebuildLibraryItems();
    void orderTabStops();
    void placeReserve();
    void refresh();
    void chooseContinueItem();
    void addTabRow(Tab tab);
    void run(const std::function<void()>& action);

    AppState& m_state;
    QVBoxLayout* m_list = nullptr;
    QVBoxLayout* m_libraryBox = nullptr;
    QWidget* m_libraryItemsHost = nullptr;
    QWidget* m_reserve = nullptr;
    bool m_awaitingStartUp = true;
    QList<SidebarRow*> m_tabRows;
    QList<SidebarRow*> m_itemRows;
    QList<SidebarRow*> m_browseRows;
    SidebarContinueCard* m_card = nullptr;
    std::optional<LocalHistory::Entry> m_continueItem;
    bool m_libraryOpen = true;
    bool m_downloadsBusy = false;
    qint64 m_lastUser = -1;
    QList<LibraryItem> m_items;
};

// The continue-reading card under the sidebar's list.
class SidebarContinueCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarContinueCard(QWidget* parent = nullptr);

    void setEntry(const LocalHistory::Entry& entry);
    const LocalHistory::Entry& entry() const { return m_entry; }
    // "Issue 4" or "Issue 4 · 1/20".
    static QString issueLine(const LocalHistory::Entry& entry);
    // The bar's value, 0 to 1; none without a page count.
    static std::optional<double> progress(const LocalHistory::Entry& entry);
    // Where the reader opens: the entry's page, 1 when below 2.
    static qint64 openPage(const LocalHistory::Entry& entry);
    CoverImage* cover() const { return m_cover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    LocalHistory::Entry m_entry;
    CoverImage* m_cover;
    bool m_hover = false;
};

} // namespace ludora
