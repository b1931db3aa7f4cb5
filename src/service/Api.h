#pragma once

#include "service/ApiError.h"
#include "service/RequestParams.h"

#include <QJsonObject>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkCookie;

namespace ludora {

class CookieJar;
class SecretStore;
class SharedOutcome;

// The only door to the web service: owns the session (token, signed-in user,
// feature flags, cookies) and turns every failure into an ApiError.
class Api final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl endpoint;                              // empty: the built-in address or LUDORA_ENDPOINT
        std::shared_ptr<SecretStore> secrets;       // null: the desktop keyring
        QString cacheRoot;                          // empty: the user's cache folder
        int cookieRestoreTimeoutMs = 5000;          // a locked keyring must not hold requests forever
        int requestTimeoutMs = kRequestTimeoutMs;   // without a byte
        int requestDeadlineMs = kRequestDeadlineMs; // from start to end
    };

    static constexpr qint64 kMaxReplyBytes = 5'000'000;
    static constexpr int kRequestTimeoutMs = 60'000;
    static constexpr int kRequestDeadlineMs = 30'000;
    static constexpr int kSessionTimeoutMs = 45'000;

    static Api& shared();
    explicit Api(Options options, QObject* parent = nullptr);
    ~Api() override;

    QCoro::Task<QJsonObject> call(QString action, Params params = {});
    QCoro::Task<> bootstrap(bool force = false);
    QCoro::Task<QJsonObject> request(QString action, Params params);

    QCoro::Task<> registerAccount(QString name, QString email, QString password);
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> logout();

    const std::optional<QJsonObject>& user() const { return m_user; }
    const QJsonObject& flags() const { return m_flags; }
    bool ready() const { return m_ready; }
    const QString& csrf() const { return m_csrf; }
    void setUser(std::optional<QJsonObject> user);
    // One flag changed here, as after the user's own choice went through.
    void setFlag(const QString& key, const QJsonValue& value);

    const QUrl& endpointURL() const { return m_endpoint; }
    std::optional<QUrl> pageURL(const QString& page) const;
    static QString userAgent();
    static QString userAgent(const QString& version, const QString& kernelVersion);
    static QByteArray formBody(const Params& params);
    static QString errorMessage(const QJsonObject& reply, int httpStatus);

    QNetworkAccessManager* network() const { return m_network; }
    CookieJar* cookieJar() const { return m_jar; }

    // Offline copies of six actions' last good replies.
    static bool isOfflineCached(QStringView action);
    QString offlineCacheDirectory() const;
    QString offlineCacheFile(const QString& action, const Params& params) const;
    void saveOfflineCopy(const QString& action, const Params& params, const QJsonObject& reply);
    // The same, written on a thread of its own so a reply is not held up by
    // the disk; the writes land in order, before any read of a copy and
    // before the Api goes.
    void saveOfflineCopyLater(const QString& action, const Params& params, const QJsonObject& reply);
    void waitForOfflineCopies() const;
    std::optional<QJsonObject> readOfflineCopy(const QString& action, const Params& params) const;

    // Session cookies kept in the keyring.
    static QString cookieText(const QList<QNetworkCookie>& cookies);
    static QList<QNetworkCookie> parseCookieText(const QString& text, const QUrl& endpoint);
    void saveSessionCookies();
    // Resolves once the restore at construction has ended (or given up).
    QCoro::Task<> sessionCookiesRestored();
    // Resolves once no keyring write is queued or running.
    QCoro::Task<> cookieWritesIdle();

Q_SIGNALS:
    void changed();
    void userChanged();
    void flagsChanged();
    void cookieWritesFinished();

private:
    void setFlags(const QJsonObject& flags);
    void setReady(bool ready);
    QCoro::Task<> restoreSessionCookies();
    QCoro::Task<> writeCookies();

    QUrl m_endpoint;
    std::shared_ptr<SecretStore> m_secrets;
    QString m_cacheRoot;
    std::unique_ptr<QThreadPool> m_offlineWrites; // one thread: in order
    int m_requestTimeoutMs = kRequestTimeoutMs;
    int m_requestDeadlineMs = kRequestDeadlineMs;
    QNetworkAccessManager* m_network = nullptr;
    CookieJar* m_jar = nullptr;

    std::optional<QJsonObject> m_user;
    QJsonObject m_flags;
    bool m_ready = false;
    QString m_csrf;
    std::shared_ptr<SharedOutcome> m_bootstrapRound;
    bool m_flushingProgress = false; // a bootstrap is sending the queued progress
    std::shared_ptr<SharedOutcome> m_cookieRestore;

    bool m_cookiesRead = false;      // the keyring has answered the restore
    bool m_saveAfterRestore = false; // a reply came before it had
    QString m_queuedDigest;          // digest of the newest cookie text sent to the keyring
    std::optional<QString> m_pendingCookies;
    bool m_writingCookies = false;
};

} // namespace ludora
