#pragma once

#include "detail/DetailCharacter.h"
#include "detail/DetailMenu.h"
#include "detail/DetailModel.h"
#include "detail/DetailPage.h"
#include "detail/DetailSheets.h"

#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

class Api;
class DetailHero;
class DetailIssuePanel;
class DetailShell;
class DetailSideColumn;
class Downloads;
class ImageCache;
class Shelf;
class StateView;

// The page of one comic: the hero band (cover, facts, description and the
// action bar) over a blurred copy of the cover, the issue panel and the side
// column beside it on wide windows or below it on narrow ones, and the
// "More like this" shelf. One scroll for the whole page. It owns the page's
// model, loads it when first shown and again when reading, signing in or
// downloads change what it shows, and holds the state its sections share.
class DetailView final : public QScrollArea, public DetailPage {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 760;
    static constexpr int kColumnsFrom = 1000;
    static constexpr int kSideWidth = 340;

    struct Services {
        Api* api = nullptr;             // null: Api::shared()
        Downloads* downloads = nullptr; // null: Downloads::shared()
        ImageCache* images = nullptr;   // null: ImageCache::shared()
    };

    // `shell` is borrowed and must outlive the page (the app parents it to
    // the page).
    DetailView(const Comic& comic, DetailShell* shell, Services services, QWidget* parent = nullptr);
    DetailView(const Comic& comic, DetailShell* shell, QWidget* parent = nullptr)
        : DetailView(comic, shell, Services{}, parent) {}
    ~DetailView() override;

    DetailModel& model() const override { return *m_model; }
    DetailShell& shell() const override { return *m_shell; }
    Api& api() const override;
    Downloads& downloads() const override;
    ImageCache* images() const override { return m_images; }

    // The width the page lays itself out for.
    int pageWidth() const;
    bool isNarrow() const { return pageWidth() < kNarrowBelow; }
    bool hasColumns() const { return pageWidth() >= kColumnsFrom; }

    // State the sections share.
    bool expanded() const override { return m_expanded; }
    void setExpanded(bool expanded) override;
    int goalTick() const override { return m_goalTick; }
    const QSet<qint64>& reported() const override { return m_reported; }
    bool signedIn() const override;
    bool featuresOn() const override;
    bool communityOn() const override;

    // What the sections' controls do.
    void continueReading() override;
    void share() override;
    void openDiscussion() override;
    void openIssue(qint64 issueId) override;
    QList<DetailMenuItem> issueMenu(qint64 issueId, bool read);
    void showIssueMenu(qint64 issueId, bool read, std::optional<QPoint> globalPos = std::nullopt) override;
    QList<DetailMenuItem> statusMenu() override;
    QList<DetailMenuItem> downloadsMenu() override;
    QList<DetailMenuItem> moreMenu() override;
    void popUp(const QList<DetailMenuItem>& items, QWidget* anchor) override;
    void showCharacter(qint64 characterId) override;
    void openClub(qint64 clubId) override;
    void startClub() override;
    void joinClub() override;
    void reportComment(const CommentItem& comment) override;
    void showGoalSheet() override;
    void removeGoal() override;
    void goalChanged();
    // "Try again" of the error block.
    void retry();

    // What is built, for tests.
    DetailHero* hero() const { return m_hero; }
    DetailIssuePanel* issuePanel() const { return m_issuePanel; }
    DetailSideColumn* sideColumn() const { return m_side; }
    StateView* errorState() const { return m_errorState; }
    DetailGoalSheet* goalSheet() const { return m_goalSheet; }
    DetailCharacterSheet* characterSheet() const { return m_characterSheet; }
    // Page loads started by the page (the first show, refreshes, users).
    int loadsStarted() const { return m_loadsStarted; }

    // Presents a character's sheet (replacing one already open).
    void presentCharacter(const DetailCharacter& character);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildErrorBox();
    QWidget* buildBody();
    void startLoad();
    void scheduleRefresh();
    void refreshNow();
    void refresh();
    void applyWidth();
    void showDownloadMessage();
    DetailModel::Shell modelShell();
    static QCoro::Task<> loadCharacter(QPointer<DetailView> view, qint64 characterId);

    DetailShell* m_shell;
    Api* m_api;
    Downloads* m_downloads;
    ImageCache* m_images;
    DetailModel* m_model;

    QWidget* m_page = nullptr;
    StateView* m_errorState = nullptr;
    QWidget* m_errorBox = nullptr;
    DetailHero* m_hero = nullptr;
    QWidget* m_body = nullptr;
    DetailIssuePanel* m_issuePanel = nullptr;
    DetailSideColumn* m_side = nullptr;
    QWidget* m_panelHolder = nullptr;
    QWidget* m_sideHolder = nullptr;
    Shelf* m_similar = nullptr;
    QPointer<DetailGoalSheet> m_goalSheet;
    QPointer<DetailCharacterSheet> m_characterSheet;

    bool m_expanded = false;
    int m_goalTick = 0;
    QSet<qint64> m_reported;
    bool m_shown = false;
    bool m_refreshQueued = false;
    qint64 m_lastUser = 0;
    int m_loadsStarted = 0;
    int m_appliedWidthClass = -1;
};

} // namespace ludora
