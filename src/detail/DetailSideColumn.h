#pragma once

#include "detail/DetailModel.h"
#include "service/Comic.h"
#include "service/CommentItem.h"
#include "service/Prefs.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>

class QScrollArea;

namespace ludora {

class DetailPage;
class DetailPillButton;
class DetailProgressBar;
class DetailReadingMap;
class DetailTextButton;
class SectionCard;
class TextLabel;

// The side column of the comic page: your progress with the reading map,
// the reading goal, the cast, the reading clubs, the discussion preview and
// comics of a similar art style, each a card shown while it has something
// to show.
class DetailSideColumn final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMapScrollFrom = 49;
    static constexpr int kMapScrollHeight = 214;

    explicit DetailSideColumn(DetailPage& view, QWidget* parent = nullptr);

    void refresh();
    // Reads the reading goal again at the next refresh: another page may
    // have changed it.
    void reloadGoal() { m_goalRead = false; }
    // Beside the issue panel (6 similar comics) or below it (12).
    void setWide(bool wide);
    bool isWide() const { return m_wide; }

    SectionCard* progressCard() const { return m_progressCard; }
    DetailReadingMap* readingMap() const { return m_map; }
    QScrollArea* mapScroller() const { return m_mapScroll; }
    bool mapScrolls() const;
    TextLabel* goalLabel() const { return m_goalLine; }
    DetailPillButton* goalButton() const { return m_goalButton; }
    DetailTextButton* removeGoalButton() const { return m_removeGoal; }
    SectionCard* clubsCard() const { return m_clubsCard; }
    QWidget* commentRows() const { return m_commentRows; }
    QWidget* artGrid() const { return m_artGrid; }

private:
    SectionCard* buildProgressCard();
    SectionCard* buildGoalCard();
    SectionCard* buildCastCard();
    SectionCard* buildClubsCard();
    SectionCard* buildDiscussionCard();
    SectionCard* buildArtCard();
    void refreshProgress();
    void refreshGoal();
    void refreshCast();
    void refreshClubs();
    void refreshDiscussion();
    void refreshArt();

    DetailPage& m_view;
    bool m_wide = true;

    SectionCard* m_progressCard;
    DetailProgressBar* m_progressBar;
    DetailReadingMap* m_map;
    QScrollArea* m_mapScroll;
    QWidget* m_mapHolder;
    std::optional<QList<DetailModel::MapCell>> m_mapShown;

    SectionCard* m_goalCard;
    TextLabel* m_goalLine;
    DetailPillButton* m_goalButton;
    DetailTextButton* m_removeGoal;
    bool m_goalRead = false;
    int m_goalTickRead = 0;
    std::optional<Prefs::Goal> m_goal;

    SectionCard* m_castCard;
    QWidget* m_castChips;
    QList<QJsonObject> m_castShown;

    SectionCard* m_clubsCard;
    QWidget* m_clubRows;
    QList<QJsonObject> m_clubsShown;

    SectionCard* m_discussionCard;
    QWidget* m_commentsSpinner;
    TextLabel* m_commentsMessage;
    QWidget* m_commentRows;
    QList<CommentItem> m_commentsShown;
    QSet<qint64> m_reportedShown;
    bool m_reportShown = false;
    DetailPillButton* m_discussionButton;

    SectionCard* m_artCard;
    QWidget* m_artGrid;
    QList<Comic> m_artShown;
};

} // namespace ludora
