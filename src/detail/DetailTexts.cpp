/*
 * Turns the state of the comic page into the strings and the small row records its widgets show.
 * The functions keep no state, so they can be called in any order and give the same text for the
 * same input. Most are a chain of early returns in which the first matching case wins, so the
 * order of the tests is part of each rule. issueInfo does the most: it merges the resume place,
 * read marks and downloads of one issue into one row.
 */
#include "detail/DetailTexts.h"

#include "service/JsonReaders.h"
#include "service/ReadingStatuses.h"
#include "service/TextFunctions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::DetailTexts {

namespace {

// Adds a plain "s" for every count but 1: 0 gives "0 issues", 1 gives "1 issue". Only words with a
// regular plural fit.
QString plural(qint64 count, const QString& one) {
    return QString::number(count) + u' ' + one + (count == 1 ? QString() : u"s"_s);
}

} // namespace

// Without a start point the title depends on whether the details came: before them the page is
// still loading, after them there is nothing to read.
QString continueTitle(const std::optional<DetailModel::StartPoint>& start, bool hasDetail) {
    if (!start)
        return hasDetail ? u"No issues yet"_s : u"Loading…"_s;
    if (!start->continuing)
        return u"Start reading"_s;
    // An issue without a label is left out of the title, which then names the page alone.
    if (!start->label.isEmpty())
        return u"Continue · Issue "_s + start->label + u" · page "_s + QString::number(start->page);
    return u"Continue · page "_s + QString::number(start->page);
}

QString continueHelp(const std::optional<DetailModel::StartPoint>& start) {
    return start && start->continuing ? u"Continue where you left off"_s : u"Read from the first issue"_s;
}

QString statusTitle(const std::optional<QString>& status) {
    // "none" is the key for being on no list. A key without a known label also ends at "Add to
    // list", so the button is never blank.
    if (status && *status != u"none"_s) {
        QString label = readingStatusLabel(*status);
        if (!label.isEmpty())
            return label;
    }
    return u"Add to list"_s;
}

// An empty status and "Unknown" both read "Comic". Once details are there the count is always
// added, so a count of 0 gives "Comic · 0 issues".
QString factsLine(const Comic& comic, const std::optional<QJsonObject>& detail) {
    QString s = comic.status.isEmpty() || comic.status == u"Unknown"_s ? u"Comic"_s : comic.status;
    if (!detail)
        return s;
    return s + u" · "_s + plural(jsonInt(*detail, "chapter_count", 0), u"issue"_s);
}

QString kicker(const Comic& comic) {
    return (comic.genres.isEmpty() ? u"Comic"_s : comic.genres.first()).toUpper();
}

std::optional<QString> description(const Comic& comic, bool hasDetail) {
    // The service writes descriptions in HTML; shown as the text it means.
    const QString text = plainText(comic.description).trimmed();
    if (!text.isEmpty())
        return text;
    // Nothing is said while the details may still bring a text; the placeholder appears only after
    // they came without one.
    if (!hasDetail)
        return std::nullopt;
    return u"No description is available yet."_s;
}

// Exactly 280 characters still count as short. Four line breaks mean five lines, which is long
// however few characters they hold.
bool isLongDescription(const QString& text) {
    return text.size() > 280 || text.count(u'\n') >= 4;
}

QString backdropUrl(const Comic& comic) {
    return comic.cover.isEmpty() ? comic.coverSmall : comic.cover;
}

// The bare title needs both a zero total and no issues, and it then ignores the search text. A
// search of only spaces and tabs does not count as one.
QString issueListTitle(qint64 total, bool hasIssues, const QString& query) {
    if (total == 0 && !hasIssues)
        return u"Issues"_s;
    QString title = u"Issues · "_s + QString::number(total);
    if (!trimSpacesAndTabs(query).isEmpty())
        title += u" matching"_s;
    return title;
}

// An error comes before the search text, so a failed search is not reported as one without
// matches.
QString issuesMessage(const std::optional<QString>& error, const QString& query) {
    if (error)
        return u"Couldn’t load issues. "_s + *error;
    if (!trimSpacesAndTabs(query).isEmpty())
        return u"No issues match that search."_s;
    return u"Issues appear after the next catalog update."_s;
}

QString orderHelp(const QString& order) {
    // Any order other than "asc" reads as newest first, here and in orderAccessibleName.
    return order == u"asc"_s ? u"Oldest first (click for newest first)"_s
                             : u"Newest first (click for oldest first)"_s;
}

QString orderAccessibleName(const QString& order) {
    return order == u"asc"_s ? u"Issue order: oldest first"_s : u"Issue order: newest first"_s;
}

// Three sources can mark an issue read: the row's own flag, the model's read ids and its finished
// ids. One of them is enough.
bool isIssueRead(const DetailModel& model, qint64 id, bool ownRead) {
    return ownRead || model.readIds().contains(id) || model.finished().contains(id);
}

IssueInfo issueInfo(const DetailModel& model, const Issue& issue,
                    const QMap<qint64, Downloads::Progress>& active) {
    return issueInfo(model, issue, active,
                     issueTitleIsInformative(issue.title, issue.label, model.comic().title));
}

// The line is built in steps: position or read mark first, then "Downloaded" is appended, and last
// an active download replaces it all. A read issue on disk gives "Read · Downloaded"; while it
// downloads it gives "Downloading 5 of 20 pages…" with a progress of 0.25.
IssueInfo issueInfo(const DetailModel& model, const Issue& issue,
                    const QMap<qint64, Downloads::Progress>& active, bool informative) {
    IssueInfo info;
    const auto& resume = model.resume();
    info.current = resume && resume->chapter == issue.id;
    info.read = isIssueRead(model, issue.id, issue.read);
    if (informative)
        info.subtitle = issue.title;
    // The resume place wins over the read mark in the text, while info.read stays true for an
    // issue that is both.
    if (info.current) {
        info.line = (resume->here ? u"Reading on this computer · page "_s : u"Reading · page "_s) +
                    QString::number(resume->page);
    } else if (info.read) {
        // The local wording is used only when the finished ids are the sole source of the read
        // mark.
        info.line =
            issue.read || model.readIds().contains(issue.id) ? u"Read"_s : u"Finished on this computer"_s;
    }
    info.downloaded = model.downloaded().contains(issue.id);
    if (info.downloaded)
        info.line += (info.line.isEmpty() ? QString() : u" · "_s) + u"Downloaded"_s;
    if (const auto found = active.constFind(issue.id); found != active.constEnd()) {
        const Downloads::Progress p = *found;
        info.line = p.total != 0 ? u"Downloading "_s + QString::number(p.done) + u" of "_s +
                                       QString::number(p.total) + u" pages…"_s
                                 : u"Preparing download…"_s;
        // A total of 0 means the page count is not known yet. Progress is then 0.0 rather than
        // unset, which still marks the row as active and avoids dividing by zero.
        info.progress = p.total > 0 ? double(p.done) / double(p.total) : 0.0;
    }
    info.name = u"Issue "_s + issue.label;
    info.help = informative ? info.name + u" · "_s + issue.title : info.name;
    return info;
}

qint64 openingPage(const DetailModel& model, qint64 issueId) {
    const auto& resume = model.resume();
    return resume && resume->chapter == issueId ? resume->page : 1;
}

// Each extra part is added only when some cell calls for it, so the note explains just the marks
// that are on the map. An empty map gives "0 of 0 issues read".
QString progressNote(const QList<DetailModel::MapCell>& map) {
    const qsizetype read = std::count_if(map.begin(), map.end(), [](const auto& c) { return c.read; });
    QString note = QString::number(read) + u" of "_s + QString::number(map.size()) + u" issues read"_s;
    const auto current = std::find_if(map.begin(), map.end(), [](const auto& c) { return c.current; });
    if (current != map.end())
        note += u" · you are on issue "_s + current->label;
    if (std::any_of(map.begin(), map.end(), [](const auto& c) { return c.saved > 0; }))
        note += u" · yellow dots: saved pages"_s;
    if (std::any_of(map.begin(), map.end(), [](const auto& c) { return !c.friendNames.isEmpty(); }))
        note += u" · blue: club friends"_s;
    return note;
}

QString goalLine(const std::optional<Prefs::Goal>& goal, qint64 unread, qint64 days) {
    if (!goal || goal->date.isEmpty())
        return u"No reading goal yet. Set a date to finish this series and get a gentle daily reminder."_s;
    // Tested before the date, so a finished series reads as reached even after its goal date has
    // passed.
    if (unread <= 0)
        return u"Goal reached: every issue is read."_s;
    if (days < 0)
        return u"The goal date passed with "_s + QString::number(unread) + u" issues left."_s;
    // Divides rounding up, so that the pace is enough: 10 issues in 4 days is (10 + 4 - 1) / 4 = 3
    // a day. On the day itself days is 0 and counts as 1, which asks for all 10.
    const qint64 perDay =
        std::max<qint64>(1, (unread + std::max<qint64>(days, 1) - 1) / std::max<qint64>(days, 1));
    return QString::number(unread) + u" issues left · "_s + QString::number(days) + u" days · about "_s +
           QString::number(perDay) + u" a day"_s;
}

// The name may run right to left; isolating it keeps the separator and the member count in their
// places.
QString clubRowText(const QString& name, qint64 members) {
    return bidiIsolated(name) + u" · "_s + plural(members, u"member"_s);
}

QString castChipTitle(const QString& name, qint64 issues) {
    return name + u" · "_s + QString::number(issues);
}

// The link is built from the API address by dropping its file name: an endpoint ending in
// "/app/mobile_api.php" gives "/app/comic.php?id=5" for comic 5. What remains must end in a slash
// for the link to join properly.
QString shareText(const Comic& comic, const QUrl& endpoint) {
    const QString base = endpoint.toString().remove(u"mobile_api.php"_s);
    return comic.title + u" — "_s + base + u"comic.php?id="_s + QString::number(comic.id);
}

QString characterHeader(const QString& name, qsizetype count) {
    return name + u" · in "_s + plural(count, u"issue"_s);
}

} // namespace ludora::DetailTexts
