/*
 * Orders the goals, names a round of progress requests, turns a goal's key into a comic id, counts
 * what is left to read and words the result. Nothing is kept between calls; the functions work
 * from their arguments. The optional count that issuesLeft returns has the form status takes: no
 * value means unknown and 0 means reached, so the two must stay distinct.
 */
#include "profile/ReadingGoals.h"

#include "service/JsonReaders.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora::ReadingGoals {

QList<QPair<QString, Prefs::Goal>> sortedGoals(const Goals& goals) {
    QList<QPair<QString, Prefs::Goal>> list;
    list.reserve(goals.size());
    for (auto it = goals.cbegin(); it != goals.cend(); ++it)
        list.append({it.key(), it.value()});
    // Stable, so goals of the same day keep the map's key order: "12" stays ahead of "7".
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.second.date < b.second.date; });
    return list;
}

QString goalsTaskKey(const Goals& goals, qint64 userId, qint64 tick) {
    // A QMap's keys already come in text order.
    return goals.keys().join(u',') + u'|' + QString::number(userId) + u'|' + QString::number(tick);
}

std::optional<qint64> comicId(const QString& key) {
    qsizetype digitsFrom = 0;
    if (key.startsWith(u'+') || key.startsWith(u'-'))
        digitsFrom = 1;
    if (key.size() <= digitsFrom)
        return std::nullopt;
    // Stricter than toLongLong, which would skip spaces around the number: " 12" ends here with no
    // id.
    for (qsizetype i = digitsFrom; i < key.size(); ++i) {
        if (key[i] < u'0' || key[i] > u'9')
            return std::nullopt;
    }
    // Digits alone can still overflow: 9223372036854775808 is one past the qint64 range and gives
    // no id.
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

bool isReadMark(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    case QJsonValue::String: {
        const QString text = value.toString();
        return text == "1"_L1 || text.compare("true"_L1, Qt::CaseInsensitive) == 0;
    }
    default:
        return false;
    }
}

std::optional<int> issuesLeft(const QJsonObject& reply, const QSet<qint64>& readHere) {
    const QList<QJsonObject> issues = jsonDictArray(reply, "issues");
    if (issues.isEmpty())
        return std::nullopt;
    int left = 0;
    for (const QJsonObject& issue : issues) {
        if (!isReadMark(issue.value("read"_L1)) && !readHere.contains(jsonInt(issue, "chapter_id", 0)))
            ++left;
    }
    return left;
}

Status status(std::optional<int> left, qint64 days, const QString& date) {
    // Negative days would give "in -2 days" here, but finishBy is used only once both late cases
    // have returned.
    const QString when = days == 0   ? u"today"_s
                         : days == 1 ? u"tomorrow"_s
                                     : u"in "_s + QString::number(days) + u" days"_s;
    const QString finishBy = u"finish by "_s + date + u" ("_s + when + u')';
    // Tested before the days, so a goal with nothing left reads as reached even after its date.
    if (left && *left == 0)
        return {u"Goal reached: every issue is read."_s, Status::Kind::reached};
    if (left) {
        const QString issues = QString::number(*left) + (*left == 1 ? u" issue"_s : u" issues"_s);
        if (days < 0)
            return {u"The goal date passed with "_s + issues + u" left."_s, Status::Kind::late};
        return {issues + u" left · "_s + finishBy, Status::Kind::open};
    }
    if (days < 0)
        return {u"The goal date has passed."_s, Status::Kind::late};
    return {finishBy, Status::Kind::open};
}

} // namespace ludora::ReadingGoals
