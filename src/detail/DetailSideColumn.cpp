/*
 * Builds the cards beside a comic once, then fills them from the page's model whenever refresh
 * runs. The parts that make rows, chips or covers keep a copy of what they last showed and leave
 * their widgets alone while the data is equal, so repeated passes are cheap and do not disturb
 * focus or hover. Clicks go to the page, which does the work. The reading map's scroller is sized
 * separately, by an event filter and by refreshProgress.
 */
#include "detail/DetailSideColumn.h"

#include "components/AccessibleToolTips.h"
#include "components/CardButton.h"
#include "components/Chip.h"
#include "components/CommentRow.h"
#include "components/FlowLayout.h"
#include "components/Palette.h"
#include "components/SectionCard.h"
#include "components/StateView.h"
#include "components/TextLabel.h"
#include "detail/DetailPage.h"
#include "detail/DetailReadingMap.h"
#include "detail/DetailShell.h"
#include "detail/DetailTexts.h"
#include "detail/DetailWidgets.h"
#include "service/JsonReaders.h"
#include "service/Prefs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {

using Symbol = DetailPillButton::Symbol;

DetailPillButton* compactPill(const QString& symbol, const QString& title, QWidget* parent) {
    DetailPillButton::Look look;
    look.style = PillButtonStyle{false, true};
    look.leading = Symbol{symbol, 12, Palette::Role::ink};
    // The look holds its font apart from its style, so both are taken from the same style.
    look.font = PillButtonStyle{false, true}.font();
    look.spacing = 6;
    look.minimumHeight = 28;
    auto* button = new DetailPillButton(look, title, parent);
    // refreshGoal and refreshDiscussion change a pill's title later and have to set this name
    // along with it.
    button->setAccessibleName(title);
    return button;
}

// Empties a layout for refilling. takeAt hands over the item but not its widget, so each is
// disposed of separately.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deleted later, not at once, because a refresh may be running from a click on one of
        // these very widgets.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

// A hairline between two comments.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The colour is fetched at each paint rather than stored, so the line takes the palette's
        // present one.
        p.fillRect(rect(), Palette::line());
    }
};

// Keeps the map's scroller as tall as the map while it does not scroll.
class MapHeightFollower final : public QObject {
public:
    // Being the area's child, the follower goes away with it, and refreshProgress finds it among
    // the area's children.
    MapHeightFollower(QScrollArea* area, DetailReadingMap* map, DetailSideColumn* column)
        : QObject(area), m_area(area), m_map(map), m_column(column) {}

    void apply() {
        if (m_column->mapScrolls()) {
            m_area->setFixedHeight(DetailSideColumn::kMapScrollHeight);
            return;
        }
        // The viewport's width is what the map has to fit into, not that of the whole area, and
        // the number of rows follows from it.
        const int width = m_area->viewport()->width();
        m_area->setFixedHeight(std::max(0, m_map->heightForWidth(width)));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Setting the height can itself cause another resize; that ends as soon as the same height
        // comes out again. Returning false leaves the area to handle its own resize.
        if (watched == m_area && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    QScrollArea* m_area;
    DetailReadingMap* m_map;
    DetailSideColumn* m_column;
};

} // namespace

DetailSideColumn::DetailSideColumn(DetailPage& view, QWidget* parent) : QWidget(parent), m_view(view) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->setAlignment(Qt::AlignTop);

    stack->addWidget(buildProgressCard());
    stack->addWidget(buildGoalCard());
    stack->addWidget(buildCastCard());
    stack->addWidget(buildClubsCard());
    stack->addWidget(buildDiscussionCard());
    stack->addWidget(buildArtCard());

    // Comes last, as it fills the widgets that all the build functions above create.
    refresh();
}

// Your progress: the bar and the reading map, scrolled once it is taller than its rows.
SectionCard* DetailSideColumn::buildProgressCard() {
    m_progressCard = new SectionCard(u"Your progress"_s, QString(), this);
    m_progressBar = new DetailProgressBar(m_progressCard);
    m_progressCard->addContent(m_progressBar);
    m_mapScroll = new QScrollArea(m_progressCard);
    m_mapScroll->setFocusPolicy(Qt::NoFocus); // a stop of its own would show nothing
    m_mapScroll->setFrameShape(QFrame::NoFrame);
    m_mapScroll->setWidgetResizable(true);
    m_mapScroll->setFocusPolicy(Qt::NoFocus); // the map is the stop
    m_mapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mapScroll->viewport()->setAutoFillBackground(false);
    m_mapScroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    // Has no parent yet; setWidget below makes the scroll area its owner.
    m_mapHolder = new QWidget;
    m_mapHolder->setAutoFillBackground(false);
    auto* holder = new QVBoxLayout(m_mapHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_map = new DetailReadingMap(m_view, m_mapHolder);
    holder->addWidget(m_map);
    // Takes the spare height when the scroller is taller than the map, so the squares stay at the
    // top.
    holder->addStretch(1);
    m_mapScroll->setWidget(m_mapHolder);
    // The card shows through (the scroll area fills its content by default).
    m_mapHolder->setAutoFillBackground(false);
    // The follower asks this column whether the map scrolls, and otherwise works the height out
    // from the map.
    auto* follower = new MapHeightFollower(m_mapScroll, m_map, this);
    m_mapScroll->installEventFilter(follower);
    m_progressCard->addContent(m_mapScroll);
    return m_progressCard;
}

SectionCard* DetailSideColumn::buildGoalCard() {
    m_goalCard = new SectionCard(u"Reading goal"_s, QString(), this);
    // Left empty here; refreshGoal writes the line and decides the button's title and whether
    // Remove goal shows.
    m_goalLine = new TextLabel(QString(), Palette::font(13), Palette::Role::ink2, m_goalCard);
    m_goalLine->setMaxLines(0);
    m_goalCard->addContent(m_goalLine);
    auto* goalRow = new QHBoxLayout;
    goalRow->setSpacing(12);
    m_goalButton = compactPill(u"flag.checkered"_s, u"Set goal"_s, m_goalCard);
    connect(m_goalButton, &QAbstractButton::clicked, this, [this] { m_view.showGoalSheet(); });
    goalRow->addWidget(m_goalButton);
    m_removeGoal = new DetailTextButton(u"Remove goal"_s, Palette::font(12.5, QFont::DemiBold), m_goalCard);
    connect(m_removeGoal, &QAbstractButton::clicked, this, [this] { m_view.removeGoal(); });
    goalRow->addWidget(m_removeGoal);
    goalRow->addStretch(1);
    // A row of buttons is a layout, not a widget, so it goes straight into the card's content
    // layout.
    m_goalCard->contentLayout()->addLayout(goalRow);
    return m_goalCard;
}

SectionCard* DetailSideColumn::buildCastCard() {
    m_castCard = new SectionCard(
        u"Cast"_s, u"Characters readers tagged. Right-click a page in the reader to tag one."_s, this);
    m_castChips = new QWidget(m_castCard);
    // The layout installs itself on the widget it is given, which is why no pointer is kept and it
    // is reached through layout().
    new FlowLayout(m_castChips, 8);
    m_castChips->layout()->setContentsMargins(0, 0, 0, 0);
    m_castCard->addContent(m_castChips);
    return m_castCard;
}

SectionCard* DetailSideColumn::buildClubsCard() {
    m_clubsCard = new SectionCard(
        u"Reading clubs"_s,
        u"Read this series with friends. Each issue’s thread opens once you’ve read it."_s, this);
    // The club rows have a holder of their own, so clearing them for a refill does not touch the
    // two buttons below.
    m_clubRows = new QWidget(m_clubsCard);
    auto* clubRows = new QVBoxLayout(m_clubRows);
    clubRows->setContentsMargins(0, 0, 0, 0);
    clubRows->setSpacing(2);
    m_clubsCard->addContent(m_clubRows);
    auto* clubButtons = new QHBoxLayout;
    clubButtons->setSpacing(8);
    auto* start = compactPill(u"plus"_s, u"Start a club"_s, m_clubsCard);
    connect(start, &QAbstractButton::clicked, this, [this] { m_view.startClub(); });
    auto* join = compactPill(u"key"_s, u"Join with a code"_s, m_clubsCard);
    connect(join, &QAbstractButton::clicked, this, [this] { m_view.joinClub(); });
    clubButtons->addWidget(start);
    clubButtons->addWidget(join);
    clubButtons->addStretch(1);
    m_clubsCard->contentLayout()->addLayout(clubButtons);
    return m_clubsCard;
}

SectionCard* DetailSideColumn::buildDiscussionCard() {
    m_discussionCard = new SectionCard(
        u"Discussion"_s,
        u"Comments about issues you haven’t read yet stay covered — click one to reveal it."_s, this);
    // The spinner, the message and the comment rows share this place; refreshDiscussion shows
    // exactly one of them at a time, while the button below stays.
    m_commentsSpinner = new Spinner(16, m_discussionCard);
    m_discussionCard->contentLayout()->addWidget(m_commentsSpinner, 0, Qt::AlignLeft);
    m_commentsMessage = new TextLabel(QString(), Palette::font(13), Palette::Role::ink2, m_discussionCard);
    m_commentsMessage->setMaxLines(0);
    m_discussionCard->addContent(m_commentsMessage);
    m_commentRows = new QWidget(m_discussionCard);
    auto* rows = new QVBoxLayout(m_commentRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_discussionCard->addContent(m_commentRows);
    m_discussionButton =
        compactPill(u"bubble.left.and.bubble.right"_s, u"Open discussion"_s, m_discussionCard);
    connect(m_discussionButton, &QAbstractButton::clicked, this, [this] { m_view.openDiscussion(); });
    m_discussionCard->contentLayout()->addWidget(m_discussionButton, 0, Qt::AlignLeft);
    return m_discussionCard;
}

SectionCard* DetailSideColumn::buildArtCard() {
    m_artCard =
        new SectionCard(u"Similar art style"_s, u"Matched by colour, saturation and line density"_s, this);
    // Holds nothing but covers, so refreshArt can clear the whole grid.
    m_artGrid = new QWidget(m_artCard);
    new FlowLayout(m_artGrid, 12);
    m_artGrid->layout()->setContentsMargins(0, 0, 0, 0);
    m_artCard->addContent(m_artGrid);
    return m_artCard;
}

void DetailSideColumn::setWide(bool wide) {
    if (wide == m_wide)
        return;
    m_wide = wide;
    // Forgetting the shown covers forces a rebuild for the new width. With four similar comics
    // both widths show the same four, and refreshArt would otherwise see no change.
    m_artShown.clear();
    refreshArt();
}

// Counts the squares already in the map, so the answer is right for new data only after setCells
// has run.
bool DetailSideColumn::mapScrolls() const {
    return m_map->cells().size() >= kMapScrollFrom;
}

void DetailSideColumn::refresh() {
    refreshProgress();
    refreshGoal();
    refreshCast();
    refreshClubs();
    refreshDiscussion();
    refreshArt();
}

void DetailSideColumn::refreshProgress() {
    const QList<DetailModel::MapCell>& map = m_view.model().map();
    // The card is built from the map alone.
    if (m_mapShown == map)
        return;
    // Remembered before the empty case returns, so cells that arrive later are seen as a change.
    m_mapShown = map;
    m_progressCard->setVisible(!map.isEmpty());
    if (map.isEmpty()) {
        m_map->setCells({});
        return;
    }
    const QString note = DetailTexts::progressNote(map);
    m_progressCard->noteLabel()->setText(note);
    m_progressCard->noteLabel()->setVisible(true);
    // The bar shows the share of issues read: 3 of 12 give 0.25.
    const qsizetype read = std::count_if(map.begin(), map.end(), [](const auto& c) { return c.read; });
    m_progressBar->setValue(double(read) / double(std::max<qsizetype>(1, map.size())));
    m_progressBar->setAccessibleName(note);
    // Must precede mapScrolls, which counts the map's own cells.
    m_map->setCells(map);
    const bool scrolls = mapScrolls();
    // The bar is either always there or never, so the viewport's width, and with it the number of
    // columns, does not shift as a bar comes and goes.
    m_mapScroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A long map keeps 6 pixels clear of the scroll bar.
    m_mapHolder->layout()->setContentsMargins(0, 0, scrolls ? 6 : 0, 0);
    // The follower acts by itself only on a resize. New cells at an unchanged width need another
    // height too, so it is called by hand. It has no Q_OBJECT, hence dynamic_cast instead of
    // qobject_cast.
    for (QObject* child : m_mapScroll->children()) {
        if (auto* follower = dynamic_cast<MapHeightFollower*>(child))
            follower->apply();
    }
}

void DetailSideColumn::refreshGoal() {
    const DetailModel& m = m_view.model();
    // The stored goals are read when this page changed them or was shown
    // again, not on every pass.
    if (!m_goalRead || m_goalTickRead != m_view.goalTick()) {
        const QMap<QString, Prefs::Goal> goals = Prefs::goals();
        // Must match the key the goal sheet stores under, the comic's id as a decimal number.
        const auto found = goals.constFind(QString::number(m.comic().id));
        m_goal = found == goals.constEnd() ? std::nullopt : std::optional<Prefs::Goal>(*found);
        m_goalRead = true;
        // The tick of this reading is kept; until the page's tick moves on, later passes use
        // m_goal.
        m_goalTickRead = m_view.goalTick();
    }
    const std::optional<Prefs::Goal>& goal = m_goal;
    const bool hasGoal = goal.has_value();
    // Without a goal there is no day to count to, and -1 is passed along with the empty goal.
    const qint64 days = goal ? Prefs::dayNumber(goal->date) : -1;
    // Written on each pass, even when the goal was not read again, because the number of unread
    // issues may have changed.
    m_goalLine->setText(DetailTexts::goalLine(goal, m.unreadIssueCount(), days));
    m_goalButton->setContent(hasGoal ? u"Change goal"_s : u"Set goal"_s,
                             Symbol{u"flag.checkered"_s, 12, Palette::Role::ink});
    m_goalButton->setAccessibleName(hasGoal ? u"Change goal"_s : u"Set goal"_s);
    m_removeGoal->setVisible(hasGoal);
}

void DetailSideColumn::refreshCast() {
    const QList<QJsonObject>& cast = m_view.model().cast();
    m_castCard->setVisible(!cast.isEmpty());
    if (cast == m_castShown)
        return;
    m_castShown = cast;
    clearLayout(m_castChips->layout());
    for (const QJsonObject& item : cast) {
        // The id is copied into the callback, so the chip does not depend on the model's list,
        // which may be replaced while the chip exists.
        const qint64 id = jsonInt(item, "id", 0);
        const QString title =
            DetailTexts::castChipTitle(jsonString(item, "name"), jsonInt(item, "issues", 0));
        // The page outlives the column, its child.
        QPointer<DetailSideColumn> self(this);
        // A chip takes a plain callback, not a connection that ends with the column, so the
        // guarded pointer stands in for that.
        auto* chip = new Chip(title, u"person"_s, false, [self, id] {
            if (self)
                self->m_view.showCharacter(id);
        });
        chip->setAccessibleName(title);
        m_castChips->layout()->addWidget(chip);
    }
}

void DetailSideColumn::refreshClubs() {
    const DetailModel& m = m_view.model();
    // Set before the comparison, because the community setting or the end of loading can change
    // while the list of clubs stays the same.
    m_clubsCard->setVisible(m_view.communityOn() && m.clubsLoaded());
    if (m.clubs() == m_clubsShown)
        return;
    m_clubsShown = m.clubs();
    clearLayout(m_clubRows->layout());
    for (const QJsonObject& club : m_clubsShown) {
        const qint64 id = jsonInt(club, "id", 0);
        const QString text = DetailTexts::clubRowText(jsonString(club, "name"), jsonInt(club, "members", 0));
        auto* row = new DetailHoverRow(QMargins(8, 7, 8, 7), 10, m_clubRows);
        row->row()->addWidget(new DetailSymbol(u"person.3"_s, 15, Palette::Role::accent, 22, row));
        auto* label = new TextLabel(text, Palette::font(13, QFont::Medium), Palette::Role::ink, row);
        // Clicks have to reach the row beneath, which is the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->row()->addWidget(label, 1);
        row->row()->addWidget(new DetailSymbol(u"chevron.right"_s, 11, Palette::Role::ink3, 0, row));
        row->setAccessibleName(text);
        setPlainToolTip(row, text);
        // With the column as context the connection ends when it is destroyed, so capturing this
        // needs no guarded pointer here, unlike the cast chips.
        connect(row, &QAbstractButton::clicked, this, [this, id] { m_view.openClub(id); });
        m_clubRows->layout()->addWidget(row);
    }
    // An empty holder is hidden, so it takes no space above the buttons.
    m_clubRows->setVisible(!m_clubsShown.isEmpty());
}

void DetailSideColumn::refreshDiscussion() {
    const DetailModel& m = m_view.model();
    const bool loaded = m.commentsLoaded();
    const QList<CommentItem>& comments = m.comments();
    m_commentsSpinner->setVisible(!loaded);
    // Until loading has finished, an empty list means nothing yet and only the spinner shows.
    const bool empty = loaded && comments.isEmpty();
    m_commentsMessage->setVisible(empty);
    if (empty) {
        // The order counts: an error comes before any remark on the empty list, and readers are
        // invited to comment only if both the model and the service's flag allow it. A missing
        // flag counts as on.
        if (m.commentsError())
            m_commentsMessage->setText(u"Couldn’t load comments. "_s + *m.commentsError());
        else if (m.commentsEnabled() && jsonBool(m_view.api().flags(), "comments", true))
            m_commentsMessage->setText(u"No comments yet. Be the first to share your thoughts."_s);
        else
            m_commentsMessage->setText(u"New comments are turned off."_s);
    }
    const bool report = m_view.signedIn() && m_view.shell().canReportComments();
    const bool shown = loaded && !comments.isEmpty();
    m_commentRows->setVisible(shown);
    // Each row is built with its comment, the report control and its reported state, so a change
    // in any of the three calls for new rows, for example after signing in.
    if (comments != m_commentsShown || report != m_reportShown || m_view.reported() != m_reportedShown) {
        m_commentsShown = comments;
        m_reportShown = report;
        m_reportedShown = m_view.reported();
        clearLayout(m_commentRows->layout());
        for (qsizetype i = 0; i < comments.size(); ++i) {
            const CommentItem& item = comments.at(i);
            // A line goes before each comment but the first, so three comments get two.
            if (i > 0)
                m_commentRows->layout()->addWidget(new Divider(m_commentRows));
            // Stays empty when reporting is not possible, and the row is then built without a
            // report action.
            std::function<void()> onReport;
            if (report) {
                QPointer<DetailSideColumn> self(this);
                // The comment is captured by value, since the click may come after the model has
                // replaced its list.
                onReport = [self, item] {
                    if (self)
                        self->m_view.reportComment(item);
                };
            }
            m_commentRows->layout()->addWidget(
                new CommentRow(item, false, onReport, m_view.reported().contains(item.id), m_commentRows));
        }
    }
    // Worked out on each pass, outside the comparison above, as the sign of more comments can
    // change while those shown do not.
    const QString title =
        !comments.isEmpty() && m.commentsMore() ? u"Open discussion · more comments"_s : u"Open discussion"_s;
    m_discussionButton->setContent(title, Symbol{u"bubble.left.and.bubble.right"_s, 12, Palette::Role::ink});
    m_discussionButton->setAccessibleName(title);
}

void DetailSideColumn::refreshArt() {
    // Six covers at most when wide, otherwise twelve; mid simply returns fewer when the list is
    // shorter.
    const QList<Comic> art = m_view.model().similarArt().mid(0, m_wide ? 6 : 12);
    m_artCard->setVisible(!art.isEmpty());
    // Equal sizes are required first, so the loop cannot read past the end of m_artShown. Order
    // matters too: the same comics in another order are laid out anew.
    bool same = art.size() == m_artShown.size();
    for (qsizetype i = 0; same && i < art.size(); ++i)
        same = art.at(i).id == m_artShown.at(i).id && art.at(i).title == m_artShown.at(i).title &&
               art.at(i).cover == m_artShown.at(i).cover;
    if (same)
        return;
    m_artShown = art;
    clearLayout(m_artGrid->layout());
    for (const Comic& comic : art)
        m_artGrid->layout()->addWidget(new CardButton(comic, 88, QString(), {}, m_artGrid, m_view.images()));
}

} // namespace ludora
