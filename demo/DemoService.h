#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QQueue>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <optional>

namespace ludora::demo {

using Params = QMap<QString, QString>;

// One HTTP answer, with the faults a test may ask for.
struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;                     // wait before answering
    bool drop = false;                   // close the connection without a word
    bool truncate = false;               // declare the whole body, send half, close
    std::optional<qint64> declaredLength; // a Content-Length other than the body's

    static HttpReply json(const QJsonObject& object, int status = 200);
    static HttpReply error(int status, const QString& message, const QString& code = {});
};

struct Session {
    QString id;
    QString csrf;
    int userId = 0;
};

struct Account {
    int id = 0;
    QString name;
    QString email;
    QByteArray salt;
    QByteArray hash;
};

class DemoService;

// What an action handler gets: the decoded form, the caller's session (one
// is made at bootstrap) and the service for shared state.
struct ActionContext {
    const Params& params;
    Session& session;
    DemoService& service;
    QList<QPair<QByteArray, QByteArray>> setCookies; // filled by handlers

    QString param(const QString& key) const { return params.value(key); }
    qint64 intParam(const QString& key, qint64 fallback = 0) const;
    const Account* user() const;
};

struct RecordedRequest {
    QByteArray method;
    QString path;
    QString action;
    Params params;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

class DemoService : public QAbstractHttpServer {
    Q_OBJECT
public:
    using ActionHandler = std::function<HttpReply(ActionContext&)>;
    using GetHandler = std::function<HttpReply(const QString& path, const QUrlQuery& query)>;

    static constexpr auto kEndpointPath = "/vantrel/mobile_api.php";

    explicit DemoService(QObject* parent = nullptr);
    ~DemoService() override;

    quint16 listenLoopback(quint16 port = 0);
    QUrl baseUrl() const;  // http://127.0.0.1:<port>
    QUrl endpoint() const; // baseUrl + kEndpointPath

    // Actions other than bootstrap need the session's token unless told.
    void addAction(const QString& name, ActionHandler handler, bool needsToken = true);
    void addGet(const QString& pathPrefix, GetHandler handler);

    // The next replies of an action (or GET path), in order, instead of the handler.
    void script(const QString& actionOrPath, HttpReply reply);
    void clearScripts();

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString& action) const;
    void clearRequests() { m_requests.clear(); }

    // Makes every token stale, as after a server restart.
    void expireTokens();

    // Accounts, held in memory with salted hashes only.
    const Account* addAccount(const QString& name, const QString& email, const QString& password,
                              QString* error = nullptr);
    const Account* checkPassword(const QString& email, const QString& password) const;
    const Account* account(int id) const;
    QJsonObject userJson(const Account& account) const;
    QJsonObject flags() const { return m_flags; }
    void setFlags(const QJsonObject& flags) { m_flags = flags; }

    QString demoEmail() const { return m_demoEmail; }
    QString demoPassword() const { return m_demoPassword; }

    static QString randomToken(int bytes = 16);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    HttpReply handleAction(const RecordedRequest& req, QList<QPair<QByteArray, QByteArray>>& setCookies);
    void send(QTcpSocket* socket, const HttpReply& reply, const QList<QPair<QByteArray, QByteArray>>& extra);
    std::optional<HttpReply> takeScript(const QString& key);

    quint16 m_port = 0;
    QHash<QString, ActionHandler> m_actions;
    QSet<QString> m_tokenFree;
    QList<QPair<QString, GetHandler>> m_gets;
    QHash<QString, QQueue<HttpReply>> m_scripts;
    QList<RecordedRequest> m_requests;
    QHash<QString, Session> m_sessions;
    QList<Account> m_accounts;
    QJsonObject m_flags;
    QString m_demoEmail;
    QString m_demoPassword;
};

// Each group of actions registers itself; later groups add a line to the
// constructor.
void registerAccountActions(DemoService& service);

} // namespace ludora::demo
