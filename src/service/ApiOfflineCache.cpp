// The offline copies: the last good reply of six actions, one file per
// action and parameter set, served marked "offline" when the service cannot
// be reached.
#include "service/Api.h"
#include "service/HexString.h"
#include "service/JsonReaders.h"
#include "service/ServiceActions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ludora {

namespace {
constexpr qsizetype kMaxCopies = 64;
// A temporary file older than this belongs to no write still under way.
constexpr qint64 kStaleTemporarySecs = 600;
} // namespace

bool Api::isOfflineCached(QStringView action) {
    static const QList<QLatin1StringView> actions{Action::home,     Action::catalog, Action::detail,
                                                  Action::chapters, Action::chapter, Action::genres};
    return std::any_of(actions.cbegin(), actions.cend(), [&](QLatin1StringView a) { return action == a; });
}

QString Api::offlineCacheDirectory() const {
    const QString root =
        m_cacheRoot.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : m_cacheRoot;
    QString dir = root + u"/api"_s;
    QDir().mkpath(dir);
    return dir;
}

QString Api::offlineCacheFile(const QString& action, const Params& params) const {
    // Keys and values are percent-encoded inside the key text, so that
    // {q: "a&page=2"} and {q: "a", page: "2"} cannot share one file.
    QString key = action + u'|';
    bool first = true;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!first)
            key += u'&';
        first = false;
        key += QString::fromLatin1(QUrl::toPercentEncoding(it.key())) + u'=' +
               QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
    }
    return offlineCacheDirectory() + u'/' + sha256Hex(key.toUtf8()) + u".json"_s;
}

void Api::saveOfflineCopy(const QString& action, const Params& params, const QJsonObject& reply) {
    QJsonObject copy = reply;
    for (const auto key : {"csrf"_L1, "user"_L1, "progress"_L1, "saved"_L1, "offline"_L1})
        copy.remove(key);
    const QByteArray bytes = QJsonDocument(copy).toJson(QJsonDocument::Compact);

    QSaveFile file(offlineCacheFile(action, params));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }

    // Only our own file names count: QSaveFile's temporary files live here
    // too, and one that a kill left behind (between its write and its
    // rename) is deleted once it is stale.
    static const QRegularExpression ownName(u"^[0-9a-f]{64}\\.json$"_s);
    static const QRegularExpression temporaryName(u"^[0-9a-f]{64}\\.json\\.[A-Za-z0-9]{6}$"_s);
    QDir dir(offlineCacheDirectory());
    QFileInfoList entries;
    const QFileInfoList all = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    const QDateTime staleBefore = QDateTime::currentDateTime().addSecs(-kStaleTemporarySecs);
    for (const QFileInfo& info : all) {
        if (ownName.match(info.fileName()).hasMatch())
            entries.append(info);
        else if (temporaryName.match(info.fileName()).hasMatch() && info.lastModified() < staleBefore)
            QFile::remove(info.absoluteFilePath());
    }
    if (entries.size() <= kMaxCopies)
        return;
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    const qsizetype excess = entries.size() - kMaxCopies;
    for (qsizetype i = 0; i < excess; ++i)
        QFile::remove(entries[i].absoluteFilePath());
}

void Api::saveOfflineCopyLater(const QString& action, const Params& params, const QJsonObject& reply) {
    if (!m_offlineWrites) {
        m_offlineWrites = std::make_unique<QThreadPool>();
        m_offlineWrites->setMaxThreadCount(1);
    }
    // The Api outlives the write: its destructor waits for it.
    m_offlineWrites->start([this, action, params, reply] { saveOfflineCopy(action, params, reply); });
}

void Api::waitForOfflineCopies() const {
    if (m_offlineWrites)
        m_offlineWrites->waitForDone();
}

std::optional<QJsonObject> Api::readOfflineCopy(const QString& action, const Params& params) const {
    waitForOfflineCopies(); // a copy still being written is read as written
    // A copy was a reply once: one larger than a reply may be, or with a
    // longer list, is not ours to read.
    QFile file(offlineCacheFile(action, params));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxReplyBytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject() || hasListLongerThan(doc.object(), kMaxListEntries))
        return std::nullopt;
    return doc.object();
}

} // namespace ludora
