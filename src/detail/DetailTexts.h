#pragma once

#include "detail/DetailModel.h"
#include "service/Downloads.h"
#include "service/Prefs.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

// The words of the comic page, worked out from the model's state. Kept apart
// from the widgets so each rule can be checked on its own.
namespace ludora::DetailTexts {

// "Continue · Issue 12 · page 3", "Start reading", "Loading…", "No issues yet".
QString continueTitle(const std::optional<DetailModel::StartPoint>& start, bool hasDetail);
QString continueHelp(const std::optional<DetailModel::StartPoint>& start);
// The list's title, or "Add to list".
QString statusTitle(const std::optional<QString>& status);
// "Ongoing · 12 issues"; the status alone before the details came.
QString factsLine(const Comic& comic, const std::optional<QJsonObject>& detail);
// The first genre, or "Comic", upper-cased.
QString kicker(const Comic& comic);
// The description as shown (its HTML read as text); none while it is empty
// and no details came yet.
std::optional<QString> description(const Comic& comic, bool hasDetail);
// More than 280 characters, or 4 line breaks and more.
bool isLongDescription(const QString& text);
// The cover and the backdrop: the large cover, else the small one.
QString backdropUrl(const Comic& comic);

// "Issues", "Issues · 42", "Issues · 7 matching".
QString issueListTitle(qint64 total, bool hasIssues, const QString& query);
// What the list says when it has no rows.
QString issuesMessage(const std::optional<QString>& error, const QString& query);
QString orderHelp(const QString& order);
QString orderAccessibleName(const QString& order);

// One issue row, built afresh whenever it is drawn.
struct IssueInfo {
    QString name;     // "Issue 12"
    QString subtitle; // the title when it says more than the label
    QString line;     // position, read mark, download state
    QString help;     // the tool tip
    bool current = false;
    bool read = false;
    bool downloaded = false;
    std::optional<double> progress; // while queued or downloading
    friend bool operator==(const IssueInfo&, const IssueInfo&) = default;
};
bool isIssueRead(const DetailModel& model, qint64 id, bool ownRead);
IssueInfo issueInfo(const DetailModel& model, const Issue& issue,
                    const QMap<qint64, Downloads::Progress>& active);
// The same with the title test already made (it is the costly part).
IssueInfo issueInfo(const DetailModel& model, const Issue& issue,
                    const QMap<qint64, Downloads::Progress>& active, bool informativeTitle);
// The page an issue opens at: the resume page for the resume issue, else 1.
qint64 openingPage(const DetailModel& model, qint64 issueId);

// "3 of 10 issues read · you are on issue 4 · yellow dots: saved pages".
QString progressNote(const QList<DetailModel::MapCell>& map);
// The reading goal's line; `days` from Prefs::dayNumber (-1 unreadable).
QString goalLine(const std::optional<Prefs::Goal>& goal, qint64 unread, qint64 days);

// "Night Owls · 1 member".
QString clubRowText(const QString& name, qint64 members);
// "Mara · 12".
QString castChipTitle(const QString& name, qint64 issues);

// "<title> — <site>comic.php?id=<id>".
QString shareText(const Comic& comic, const QUrl& endpoint);

// "Mara · in 2 issues".
QString characterHeader(const QString& name, qsizetype count);

} // namespace ludora::DetailTexts
