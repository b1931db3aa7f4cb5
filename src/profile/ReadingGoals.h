#pragma once

#include "service/Prefs.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

// The rules of the reading goals as the Profile lists them: their order, the
// identity of one round of progress requests, how a reply is counted and
// what a row says.
namespace ludora::ReadingGoals {

using Goals = QMap<QString, Prefs::Goal>;

// By target day, earliest first (plain text order, which is the calendar's
// for well-formed days).
QList<QPair<QString, Prefs::Goal>> sortedGoals(const Goals& goals);

// The goal keys in text order joined with ",", the signed-in user's id and
// the reload counter: "12,7|5|2". A new value starts a new round.
QString goalsTaskKey(const Goals& goals, qint64 userId, qint64 tick);

// A goal's key as a comic id: an optional sign, then digits only; none for
// anything else (such a goal is never sent and cannot be opened).
std::optional<qint64> comicId(const QString& key);

// The service's read mark: a true Boolean or non-zero number, or the text
// "1" or "true" in any case. Everything else is unread.
bool isReadMark(const QJsonValue& value);

// The issues of a `progress_map` reply still to read: not marked read by the
// service and not among those read on this computer. None when the reply
// lists no issues.
std::optional<int> issuesLeft(const QJsonObject& reply, const QSet<qint64>& readHere);

// What a row says about its goal.
struct Status {
    enum class Kind { open, late, reached };
    QString text;
    Kind kind = Kind::open;

    friend bool operator==(const Status&, const Status&) = default;
};
// `left`: the issues left, none while unknown; `days`: from today to the
// goal's day (negative once past).
Status status(std::optional<int> left, qint64 days, const QString& date);

} // namespace ludora::ReadingGoals
