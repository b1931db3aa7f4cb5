#pragma once

#include "detail/DetailMenu.h"
#include "detail/DetailModel.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <optional>

class QWidget;

namespace ludora {

class Api;
class DetailShell;
class Downloads;
class ImageCache;
struct CommentItem;

// What the sections of the comic page (the hero and its action bar, the issue
// panel and list, the side column and its reading map) ask of the page they
// sit on: its model and services, the state they share, what their controls
// do. DetailView is the one page; a section needs this header, not the page's.
class DetailPage {
public:
    static constexpr int kMaxContentWidth = 1400;

    virtual DetailModel& model() const = 0;
    virtual DetailShell& shell() const = 0;
    virtual Api& api() const = 0;
    virtual Downloads& downloads() const = 0;
    virtual ImageCache* images() const = 0;

    // State the sections share.
    virtual bool expanded() const = 0;
    virtual void setExpanded(bool expanded) = 0;
    virtual int goalTick() const = 0;
    virtual const QSet<qint64>& reported() const = 0;
    virtual bool signedIn() const = 0;
    virtual bool featuresOn() const = 0;
    virtual bool communityOn() const = 0;

    // What the sections' controls do.
    virtual void continueReading() = 0;
    virtual void share() = 0;
    virtual void openDiscussion() = 0;
    virtual void openIssue(qint64 issueId) = 0;
    virtual void showIssueMenu(qint64 issueId, bool read, std::optional<QPoint> globalPos = std::nullopt) = 0;
    virtual QList<DetailMenuItem> statusMenu() = 0;
    virtual QList<DetailMenuItem> downloadsMenu() = 0;
    virtual QList<DetailMenuItem> moreMenu() = 0;
    virtual void popUp(const QList<DetailMenuItem>& items, QWidget* anchor) = 0;
    virtual void showCharacter(qint64 characterId) = 0;
    virtual void openClub(qint64 clubId) = 0;
    virtual void startClub() = 0;
    virtual void joinClub() = 0;
    virtual void reportComment(const CommentItem& comment) = 0;
    virtual void showGoalSheet() = 0;
    virtual void removeGoal() = 0;

protected:
    DetailPage() = default;
    ~DetailPage() = default;
};

} // namespace ludora
