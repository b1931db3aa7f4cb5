#pragma once

#include "service/Api.h"
#include "service/ChapterPages.h"
#include "service/Comic.h"
#include "service/HistoryStore.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

class QSettings;

// The reading kept on this computer, apart for each account (one folder of
// HistoryStore per Prefs::userPrefix): the comics last opened with their
// position ("recent"; a stored value that could not be read is kept as
// "recent.unreadable" when it is first written over), the issues read to the end per comic ("read_<id>"),
// and the positions not yet sent to the service ("pending"). Every call reads
// or writes the store at once; the store writes its files a moment later.
namespace ludora::LocalHistory {

inline constexpr int kMaxEntries = 60;
inline constexpr int kMaxReadIssues = 2000;

// One comic of the history; stored as JSON with the field names as keys.
struct Entry {
    qint64 id = 0;
    QString title;
    QString cover;
    qint64 chapterId = 0;
    QString issueLabel;
    qint64 pageNo = 0;
    qint64 pageCount = 0;
    double updatedAt = 0; // milliseconds since 1970, UTC
    std::optional<double> rating;
    std::optional<qint64> votes;

    QJsonObject toJson() const;
    // None when a required key is missing or of the wrong kind.
    static std::optional<Entry> fromJson(const QJsonValue& value);

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The stored list: one JSON object per line, each read alone, so that one
// entry that does not decode, or does not even parse, is skipped and cannot
// take the rest of the history with it. The one JSON array older versions
// wrote is still read. `unreadable` tells whether some stored text could not
// be parsed (and would be lost by the next write).
QList<Entry> decodeEntries(const QByteArray& stored, bool* unreadable = nullptr);
QByteArray encodeEntries(const QList<Entry>& entries);

QList<Entry> load(const Api& api = Api::shared());
void save(const QList<Entry>& entries, const Api& api = Api::shared());
std::optional<Entry> entry(qint64 comicId, const Api& api = Api::shared());
QSet<qint64> readIssues(qint64 comicId, const Api& api = Api::shared());

// Saves the reader's position and sends it on.
void recordProgress(const ChapterPages& issue, qint64 page, Api& api = Api::shared());

// Sends one position while someone is signed in; an unreachable service or a
// server error keeps it queued, a refusal drops it. Never throws.
QCoro::Task<> sendProgress(qint64 issueId, qint64 page, Api& api);
// Sends the queued positions one at a time. Never throws.
QCoro::Task<> flushPending(Api& api);

// The history as comics, for the Library.
QList<Comic> comics(const Api& api = Api::shared());

// Removes the current user's history, read sets and queue.
void clearLocal(const Api& api = Api::shared());

// Moves the history that older versions kept in the settings file into the
// store, as one batch: a key is removed only once its value is synced in its
// file, and a read set the store already has is joined with the old one, so
// no mark is lost even when an earlier move stopped halfway. Waits for it.
void moveFromSettings(QSettings& settings, HistoryStore& store);
// The same off this thread, without waiting (the first use of the history
// does this for the shared store); the store emits movedIn when the history
// is there. Nothing to move: nothing happens.
void startMoveFromSettings(HistoryStore& store);

} // namespace ludora::LocalHistory
