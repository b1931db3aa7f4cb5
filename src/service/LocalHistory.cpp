#include "service/LocalHistory.h"

#include "service/JsonReaders.h"
#include "service/Logging.h"
#include "service/Prefs.h"
#include "service/ServiceActions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ludora::LocalHistory {

namespace {

const QString kRecent = u"recent"_s;
const QString kRecentUnreadable = u"recent.unreadable"_s;
const QString kPending = u"pending"_s;

QString readName(qint64 comicId) {
    return u"read_"_s + QString::number(comicId);
}

// The shared store; whatever an older version left in the settings file is
// moved over in the background from the first use on (HistoryStore::movedIn
// tells when it is there).
HistoryStore& store() {
    static HistoryStore& shared = []() -> HistoryStore& {
        startMoveFromSettings(HistoryStore::shared());
        return HistoryStore::shared();
    }();
    return shared;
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
QList<qint64> readList(const QString& text, QList<qint64> ids = {}) {
    QSet<qint64> seen(ids.cbegin(), ids.cend());
    const QStringList pieces = text.split(u',', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const auto id = parseStrictInteger(piece);
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids.append(*id);
        }
    }
    return ids;
}

QList<qint64> readList(const QString& prefix, qint64 comicId) {
    return readList(QString::fromUtf8(store().value(prefix, readName(comicId)).value_or(QByteArray())));
}

// Over the cap the oldest go, never the issue just finished.
QByteArray readText(QList<qint64> ids) {
    if (ids.size() > kMaxReadIssues)
        ids = ids.mid(ids.size() - kMaxReadIssues);
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : std::as_const(ids))
        texts.append(QString::number(id));
    return texts.join(u',').toUtf8();
}

QVariantMap readQueue(const QString& prefix) {
    const QJsonDocument doc = QJsonDocument::fromJson(store().value(prefix, kPending).value_or(QByteArray()));
    return doc.object().toVariantMap();
}

void writeQueue(const QString& prefix, const QVariantMap& queue) {
    store().setValue(prefix, kPending,
                     QJsonDocument(QJsonObject::fromVariantMap(queue)).toJson(QJsonDocument::Compact));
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

QList<Entry> decodeEntries(const QByteArray& stored, bool* unreadable) {
    QList<Entry> out;
    bool damaged = false;
    // The form older versions wrote: one array of every entry.
    if (stored.trimmed().startsWith('[')) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(stored, &error);
        if (error.error == QJsonParseError::NoError && doc.isArray()) {
            const QJsonArray list = doc.array();
            for (const auto& v : list) {
                if (auto e = Entry::fromJson(v))
                    out.append(std::move(*e));
            }
            if (unreadable)
                *unreadable = false;
            return out;
        }
    }
    // One entry per line, each parsed alone: a syntax error spoils one line.
    for (qsizetype start = 0; start < stored.size();) {
        qsizetype end = stored.indexOf('\n', start);
        if (end < 0)
            end = stored.size();
        const QByteArray line = stored.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError) {
            damaged = true;
            continue;
        }
        if (!doc.isObject())
            continue;
        if (auto e = Entry::fromJson(doc.object()))
            out.append(std::move(*e));
    }
    if (unreadable)
        *unreadable = damaged;
    return out;
}

QByteArray encodeEntries(const QList<Entry>& entries) {
    QByteArray out;
    for (const Entry& e : entries)
        out += QJsonDocument(e.toJson()).toJson(QJsonDocument::Compact) + '\n';
    return out;
}

QList<Entry> load(const Api& api) {
    return decodeEntries(store().value(Prefs::userPrefix(api), kRecent).value_or(QByteArray()));
}

void save(const QList<Entry>& entries, const Api& api) {
    const QString prefix = Prefs::userPrefix(api);
    // What could not be read is kept under a name of its own before it is
    // written over; once written, the list reads whole and stays put.
    if (const auto current = store().value(prefix, kRecent)) {
        bool unreadable = false;
        decodeEntries(*current, &unreadable);
        if (unreadable) {
            qCWarning(lcHistory).noquote()
                << "reading history partly unreadable, a copy kept aside:" << prefix;
            store().setValue(prefix, kRecentUnreadable, *current);
        }
    }
    store().setValue(prefix, kRecent, encodeEntries(entries.mid(0, kMaxEntries)));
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
    const QList<qint64> ids = readList(Prefs::userPrefix(api), comicId);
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
        const QString prefix = Prefs::userPrefix(api);
        QList<qint64> ids = readList(prefix, issue.comicId);
        if (ids.isEmpty() || ids.last() != issue.id) {
            ids.removeAll(issue.id);
            ids.append(issue.id);
            store().setValue(prefix, readName(issue.comicId), readText(ids));
        }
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
        co_await api.call(Action::progress, params);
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
    QVariantMap queue = readQueue(prefix);
    const QString key = QString::number(issueId);
    if (outcome == Outcome::Sent) {
        if (queue.remove(key) == 0)
            co_return; // the usual case: nothing was queued
    } else {
        queue.insert(key, page);
    }
    writeQueue(prefix, queue);
}

QCoro::Task<> flushPending(Api& api) {
    if (!api.user())
        co_return;
    QPointer<Api> self(&api);
    const QString prefix = Prefs::userPrefix(api);
    const QVariantMap queue = readQueue(prefix);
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
    const QString prefix = Prefs::userPrefix(api);
    store().removeUser(prefix);
    // And what an older version left in the settings file, should it still
    // be there.
    const QString start = prefix + u'_';
    QSettings settings;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key.startsWith(start))
            settings.remove(key);
    }
}

namespace {

struct OldValues {
    QStringList keys;
    QList<HistoryStore::Incoming> incoming;
};

// The history keys of the settings, each with how it joins what the store
// already has.
OldValues oldValues(QSettings& settings) {
    static const QRegularExpression pattern(
        u"^(reading_(?:guest|-?[0-9]+))_(recent|pending|read_(-?[0-9]+))$"_s);
    OldValues out;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        const QRegularExpressionMatch m = pattern.match(key);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(2);
        const QVariant old = settings.value(key);
        HistoryStore::Incoming in{m.captured(1), name, {}};
        if (name == kRecent || name == kPending) {
            const QByteArray bytes =
                name == kRecent
                    ? old.toByteArray()
                    : QJsonDocument(QJsonObject::fromVariantMap(old.toMap())).toJson(QJsonDocument::Compact);
            // A copy already in the store was written after the old one.
            in.merge = [bytes](const std::optional<QByteArray>& current) -> std::optional<QByteArray> {
                if (current)
                    return std::nullopt;
                return bytes;
            };
            // Made while the move ran, so without the old one in sight: the
            // new entries first, then the old ones they do not hold.
            if (name == kRecent) {
                in.join = [bytes](const std::optional<QByteArray>& current) -> std::optional<QByteArray> {
                    QList<Entry> entries = decodeEntries(current.value_or(QByteArray()));
                    QSet<qint64> ids;
                    for (const Entry& e : std::as_const(entries))
                        ids.insert(e.id);
                    const QList<Entry> older = decodeEntries(bytes);
                    for (const Entry& e : older) {
                        if (entries.size() < kMaxEntries && !ids.contains(e.id)) {
                            ids.insert(e.id);
                            entries.append(e);
                        }
                    }
                    return encodeEntries(entries);
                };
            } else {
                in.join = [bytes](const std::optional<QByteArray>& current) -> std::optional<QByteArray> {
                    QJsonObject queue = QJsonDocument::fromJson(current.value_or(QByteArray())).object();
                    const QJsonObject older = QJsonDocument::fromJson(bytes).object();
                    for (auto it = older.begin(); it != older.end(); ++it) {
                        if (!queue.contains(it.key()))
                            queue.insert(it.key(), it.value());
                    }
                    return QJsonDocument(queue).toJson(QJsonDocument::Compact);
                };
            }
        } else {
            // Marks only add up: the old ones first, then the store's.
            // Parsed where the merge runs, off the GUI thread.
            in.merge = [text = old.toString()](
                           const std::optional<QByteArray>& current) -> std::optional<QByteArray> {
                const QList<qint64> ids =
                    readList(QString::fromUtf8(current.value_or(QByteArray())), readList(text));
                if (ids.isEmpty())
                    return std::nullopt;
                return readText(ids);
            };
            in.join = in.merge;
        }
        out.keys.append(key);
        out.incoming.append(std::move(in));
    }
    return out;
}

} // namespace

void moveFromSettings(QSettings& settings, HistoryStore& store) {
    const OldValues old = oldValues(settings);
    if (old.keys.isEmpty())
        return;
    // A value that could not be written keeps its key until a later start manages it.
    const QList<qsizetype> moved = store.moveInNow(old.incoming);
    for (const qsizetype i : moved)
        settings.remove(old.keys[i]);
    if (!moved.isEmpty())
        settings.sync();
}

void startMoveFromSettings(HistoryStore& store) {
    QSettings settings;
    const OldValues old = oldValues(settings);
    if (old.keys.isEmpty())
        return;
    const QStringList keys = old.keys;
    store.moveIn(old.incoming, [keys](const QList<qsizetype>& moved) {
        // On the store's writer thread, once the values are safe in their files.
        QSettings settings;
        for (const qsizetype i : moved)
            settings.remove(keys[i]);
        if (!moved.isEmpty())
            settings.sync();
    });
}

} // namespace ludora::LocalHistory
