/*
 * Declares the Home page and its panel of the day, both holding pointers to widgets that their
 * constructors create. Content reaches the page from HomeModel and leaves as requests to the
 * HomeShell. The static functions work from their arguments alone, so widths, counts and wording
 * can be checked without a page. The values remembered beside the widgets let repeated syncs skip
 * work when nothing has changed.
 */
#pragma once

#include "catalog/HomeModel.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QGridLayout;

namespace ludora {

class ChipScroller;
class GhostButton;
class HomeHero;
class HomeShell;
class ImageCache;
class PageTitle;
class PillButton;
class Shelf;
class ShelfHeading;
class StateView;
class TextLabel;

// The panel of the day: its picture, fitted and at most 420 tall, and on
// wide pages a column with the comic, the issue and "Read from here".
class HomePanelOfTheDay final : public QWidget {
    Q_OBJECT
public:
    HomePanelOfTheDay(HomeShell* shell, QWidget* parent = nullptr);

    void setPanel(const QJsonObject& panel, const QImage& image);
    void setWide(bool wide);
    // The reader at the panel's page; nothing without an issue.
    void openReader();

    static QString caption(const QJsonObject& panel);
    static QString detailsLine(const QJsonObject& panel);
    QAbstractButton* pictureButton() const { return m_picture; }
    QAbstractButton* readButton() const;
    QWidget* details() const { return m_details; }

private:
    // Turns null by itself when the shell is destroyed, so a late click finds null instead of a
    // dangling pointer.
    QPointer<HomeShell> m_shell;
    QJsonObject m_panel;
    // cacheKey of the picture last set, compared together with m_panel to skip repeated calls.
    qint64 m_imageKey = 0;
    ShelfHeading* m_heading;
    QAbstractButton* m_picture;
    QWidget* m_details;
    TextLabel* m_title;
    TextLabel* m_line;
    PillButton* m_read;
};

// The Home tab's page: greeting, notice, featured carousel, quick links and
// the shelves, over one vertical scroll.
class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    HomeScreen(Api& api, HomeShell* shell, QWidget* parent = nullptr, ImageCache* cache = nullptr);
    ~HomeScreen() override;

    HomeModel* model() const { return m_model; }
    HomeHero* hero() const { return m_hero; }

    // Width rules, from the page's width.
    static bool isWide(int width) { return width > 1100; }
    // A limit itself belongs to the narrower side: 1900 gives cards of 150 and 2 columns, 1901
    // gives 172 and 3.
    static qreal cardWidth(int width) { return width > 1900 ? 172 : 150; }
    static int latestColumns(int width) { return width > 1900 ? 3 : width > 900 ? 2 : 1; }
    // Fills whole rows: 12 is 4 rows of 3, and 10 is 5 rows of 2 or a single column of 10.
    static int latestCount(int columns) { return columns == 3 ? 12 : 10; }
    static QString greeting(int hour, const std::optional<QJsonObject>& user);
    static QString unreadNote(qint64 unread);
    // Reading position when there is one, else where the comic came from.
    static QString continueLine(const Comic& comic);

    void openContinue(const Comic& comic);
    void openNewIssue(const Comic& comic);

    // What is shown, for tests.
    PageTitle* title() const { return m_title; }
    QString bannerText() const;
    StateView* stateBlock() const { return m_state; }
    Shelf* continueShelf() const { return m_continue; }
    Shelf* updatesShelf() const { return m_updates; }
    // Null while the panel is hidden, as quotesButton() is for its button.
    QWidget* panelCard() const;
    QList<Shelf*> moodShelves() const;
    QList<Shelf*> collectionShelves() const;
    QAbstractButton* quotesButton() const;
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPage();
    QWidget* buildHeader();
    QWidget* buildNotice();
    QWidget* buildHero();
    QWidget* buildQuickLinks();
    void buildLibraryShelves();
    void buildCommunity();
    void buildCatalogShelves();
    QWidget* buildLatest();
    void followShell();
    void sync();
    void syncWidth();
    void syncChips();
    void syncShelfList(QWidget* host, QList<Shelf*>& shelves, const QList<HomeShelfData>& data,
                       bool collections);
    void syncLatest();
    void onUserChanged();

    Api* m_api;
    QPointer<HomeShell> m_shell;
    ImageCache* m_cache;
    HomeModel* m_model;
    bool m_shown = false;
    // Id of the account last seen, 0 when signed out; onUserChanged reloads only when it differs.
    qint64 m_user = 0;
    // What the chips were last built from, together with m_chipSurprising; syncChips rebuilds the
    // row on a difference.
    QStringList m_chipGenres;
    bool m_chipSurprising = false;

    QScrollArea* m_scroll;
    QVBoxLayout* m_page;
    PageTitle* m_title;
    PillButton* m_surprise;
    GhostButton* m_refresh;
    QWidget* m_banner;
    QLabel* m_bannerText;
    QLabel* m_bannerIcon;
    StateView* m_state;
    HomeHero* m_hero;
    ChipScroller* m_chips;
    Shelf* m_continue;
    Shelf* m_updates;
    PillButton* m_quotes;
    HomePanelOfTheDay* m_panel;
    QWidget* m_moodHost;
    // Same order as the model's list after a sync. A shelf sits in a frame under the host and is
    // deleted through that frame.
    QList<Shelf*> m_moods;
    QWidget* m_collectionHost;
    QList<Shelf*> m_collections;
    Shelf* m_popular;
    Shelf* m_because;
    Shelf* m_rated;
    QWidget* m_latest;
    QGridLayout* m_latestGrid;
    // Children of m_latest; syncLatest deletes and recreates them whenever the two values below
    // change.
    QList<QWidget*> m_latestRows;
    QList<Comic> m_latestShown;
    int m_latestColumns = 0;
};

} // namespace ludora
