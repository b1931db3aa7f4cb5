#include "service/LocalHistory.h"

#include "service/JsonReaders.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora::LocalHistory {

namespace {

QString recentKey(const QString& prefix) {
    return prefix + u"_recent"_s;
}
QString readKey(const QString& prefix, qint64 comicId) {
    return prefix + u"_read_"_s + QString::number(comicId);
}
QString pendingKey(const QString& prefix) {
    return prefix + u"_pending"_s;
}

// 2^63 as a double; integers are exact below it.
constexpr double kTwo63 = 9223372036854775808.0;

std::optional<qint64> integerValue(const QJsonValue& v) {
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < -kTwo63 || d >= kTwo63)
        return std::nullopt;
    return v.toInteger();
}

// The issue ids in stored order, oldest first, without repeats.
QList<qint64> readList(const QSettings& settings, const QString& key) {
    QList<qint64> ids;
    QSet<qint64> seen;
    const QStringList pieces = settings.value(key).toString().split(u',', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const auto id = parseStrictInteger(piece);
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids.append(*id);
        }
    }
    return ids;
}

bool sameUser(const QPointer<Api>& api, const QString& prefix) {
    return api && api->user() && Prefs::userPrefix(*api) == prefix;
}

} // namespace

QJsonObject Entry::toJson() const {
    QJsonObject o{{u"id"_s, id},
                  {u"title"_s, title},
                  {u"cover"_s, cover},
                  {u"chapterId"_s, chapterId},
                  {u"issueLabel"_s, issueLabel},
                  {u"pageNo"_s, pageNo},
                  {u"pageCount"_s, pageCount},
                  {u"updatedAt"_s, updatedAt}};
    if (rating)
        o.insert(u"rating"_s, *rating);
    if (votes)
        o.insert(u"votes"_s, *votes);
    return o;
}

std::optional<Entry> Entry::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = integerValue(o.value("id"_L1));
    const auto chapterId = integerValue(o.value("chapterId"_L1));
    const auto pageNo = integerValue(o.value("pageNo"_L1));
    const auto pageCount = integerValue(o.value("pageCount"_L1));
    const QJsonValue title = o.value("title"_L1);
    const QJsonValue cover = o.value("cover"_L1);
    const QJsonValue issueLabel = o.value("issueLabel"_L1);
    const QJsonValue updatedAt = o.value("updatedAt"_L1);
    if (!id || !chapterId || !pageNo || !pageCount || !title.isString() || !cover.isString() ||
        !issueLabel.isString() || !updatedAt.isDouble())
        return std::nullopt;
    Entry e;
    e.id = *id;
    e.title = title.toString();
    e.cover = cover.toString();
    e.chapterId = *chapterId;
    e.issueLabel = issueLabel.toString();
    e.pageNo = *pageNo;
    e.pageCount = *pageCount;
    e.updatedAt = updatedAt.toDouble();
    // Optional keys: missing or null is none, another kind spoils the entry.
    const QJsonValue rating = o.value("rating"_L1);
    if (rating.isDouble())
        e.rating = rating.toDouble();
    else if (!rating.isUndefined() && !rating.isNull())
        return std::nullopt;
    const QJsonValue votes = o.value("votes"_L1);
    if (const auto v = integerValue(votes))
        e.votes = *v;
    else if (!votes.isUndefined() && !votes.isNull())
        return std::nullopt;
    return e;
}

QList<Entry> decodeEntries(const QByteArray& json) {
    QList<Entry> out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return out;
    const QJsonArray list = doc.array();
    for (const auto& v : list) {
        if (auto e = Entry::fromJson(v))
            out.append(std::move(*e));
    }
    return out;
}

QByteArray encodeEntries(const QList<Entry>& entries) {
    QJsonArray list;
    for (const Entry& e : entries)
        list.append(e.toJson());
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QList<Entry> load(const Api& api) {
    return decodeEntries(QSettings().value(recentKey(Prefs::userPrefix(api))).toByteArray());
}

void save(const QList<Entry>& entries, const Api& api) {
    QSettings().setValue(recentKey(Prefs::userPrefix(api)), encodeEntries(entries.mid(0, kMaxEntries)));
}

std::optional<Entry> entry(qint64 comicId, const Api& api) {
    const QList<Entry> entries = load(api);
    for (const Entry& e : entries) {
        if (e.id == comicId)
            return e;
    }
    return std::nullopt;
}

QSet<qint64> readIssues(qint64 comicId, const Api& api) {
    const QList<qint64> ids = readList(QSettings(), readKey(Prefs::userPrefix(api), comicId));
    return {ids.cbegin(), ids.cend()};
}

void recordProgress(const ChapterPages& issue, qint64 page, Api& api) {
    QList<Entry> entries = load(api);
    std::optional<Entry> previous;
    for (const Entry& e : std::as_const(entries)) {
        if (e.id == issue.comicId) {
            previous = e;
            break;
        }
    }
    entries.removeIf([&](const Entry& e) { return e.id == issue.comicId; });

    Entry fresh;
    fresh.id = issue.comicId;
    fresh.title = issue.comicTitle;
    fresh.cover = issue.cover;
    fresh.chapterId = issue.id;
    fresh.issueLabel = issue.label;
    fresh.pageNo = page;
    fresh.pageCount = issue.pages.size();
    fresh.updatedAt = double(QDateTime::currentMSecsSinceEpoch());
    fresh.rating = jsonDouble(issue.raw, "rating");
    if (!fresh.rating && previous)
        fresh.rating = previous->rating;
    if (previous)
        fresh.votes = previous->votes;
    entries.prepend(fresh);
    save(entries, api);

    if (fresh.pageCount > 0 && page >= fresh.pageCount) {
        QSettings settings;
        const QString key = readKey(Prefs::userPrefix(api), issue.comicId);
        QList<qint64> ids = readList(settings, key);
        ids.removeAll(issue.id);
        ids.append(issue.id);
        // Over the cap the oldest go, never the issue just finished.
        if (ids.size() > kMaxReadIssues)
            ids = ids.mid(ids.size() - kMaxReadIssues);
        QStringList texts;
        texts.reserve(ids.size());
        for (qint64 id : std::as_const(ids))
            texts.append(QString::number(id));
        settings.setValue(key, texts.join(u','));
    }

    sendProgress(issue.id, page, api);
}

QCoro::Task<> sendProgress(qint64 issueId, qint64 page, Api& api) {
    if (!api.user())
        co_return;
    QPointer<Api> self(&api);
    // The queue to touch is the one of whoever was signed in when the
    // position left; after a switch of account it belongs to nobody here.
    const QString prefix = Prefs::userPrefix(api);
    Params params;
    params.insert(u"chapter_id"_s, toParam(issueId));
    params.insert(u"page_no"_s, toParam(page));
    enum class Outcome { Sent, Refused, Keep, Other } outcome = Outcome::Other;
    try {
        // A named value: GCC 12 mishandles temporaries inside co_await.
        const QString action = Action::progress;
        co_await api.call(action, params);
        outcome = Outcome::Sent;
    } catch (const ApiError& e) {
        outcome = (e.status == 0 || e.status >= 500) ? Outcome::Keep : Outcome::Refused;
    } catch (...) {
        outcome = Outcome::Other;
    }
    if (outcome != Outcome::Sent && outcome != Outcome::Keep)
        co_return;
    if (!sameUser(self, prefix))
        co_return;
    // Read only now, so a send that ends later keeps what an earlier one wrote.
    QSettings settings;
    QVariantMap queue = settings.value(pendingKey(prefix)).toMap();
    const QString key = QString::number(issueId);
    if (outcome == Outcome::Sent)
        queue.remove(key);
    else
        queue.insert(key, page);
    settings.setValue(pendingKey(prefix), queue);
}

QCoro::Task<> flushPending(Api& api) {
    if (!api.user())
        co_return;
    QPointer<Api> self(&api);
    const QString prefix = Prefs::userPrefix(api);
    const QVariantMap queue = QSettings().value(pendingKey(prefix)).toMap();
    for (auto it = queue.cbegin(); it != queue.cend(); ++it) {
        // One account's positions never go out under another's session.
        if (!sameUser(self, prefix))
            co_return;
        const auto id = parseStrictInteger(it.key());
        bool ok = false;
        const qint64 page = it.value().toLongLong(&ok);
        if (!id || !ok)
            continue; // left in the store
        co_await sendProgress(*id, page, *self);
    }
}

QList<Comic> comics(const Api& api) {
    QList<Comic> out;
    const QList<Entry> entries = load(api);
    out.reserve(entries.size());
    for (const Entry& e : entries) {
        Comic c(e.id, e.title, e.cover);
        c.rating = e.rating;
        c.votes = e.votes;
        c.chapterId = e.chapterId;
        c.pageNo = e.pageNo;
        c.pageCount = e.pageCount;
        c.issueLabel = e.issueLabel;
        out.append(std::move(c));
    }
    return out;
}

void clearLocal(const Api& api) {
    const QString start = Prefs::userPrefix(api) + u'_';
    QSettings settings;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key.startsWith(start))
            settings.remove(key);
    }
}

} // namespace ludora::LocalHistory
