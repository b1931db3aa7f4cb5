#pragma once

#include "demo/DemoCatalog.h"
#include "demo/DemoComments.h"
#include "demo/DemoReaderState.h"
#include "demo/DemoReading.h"

#include <QAbstractHttpServer>
#include <QCache>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QQueue>
#include <QThreadPool>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

namespace ludora::demo {

using Params = QMap<QString, QString>;

// One HTTP answer, with the faults a test may ask for.
struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;                      // wait before answering
    bool drop = false;                    // close the connection without a word
    bool truncate = false;                // declare the whole body, send half, close
    std::optional<qint64> declaredLength; // a Content-Length other than the body's
    int dripMs = 0;                       // send the body one byte every dripMs
    bool keepOpen = false;                // leave the connection open once sent

    static HttpReply json(const QJsonObject& object, int status = 200);
    static HttpReply error(int status, const QString& message, const QString& code = {});
};

// A fault laid over every matching request until cleared or used up: either
// a reply of its own, or changes to the real one (a picture still drawn and
// sent, but late, cut off or mislabelled).
struct Fault {
    std::optional<HttpReply> reply;       // answer this instead
    int delayMs = 0;                      // added to the reply's own delay
    bool drop = false;                    // close the connection without a word
    bool truncate = false;                // declare the whole body, send half, close
    QByteArray contentType;               // non-empty: send under this type
    std::optional<qint64> declaredLength; // claim this Content-Length
    int dripMs = 0;                       // send the body one byte every dripMs

    static Fault serverError(int status = 500);
    static Fault dropped();
    static Fault delayed(int ms);
    static Fault truncated();
    static Fault wrongType(const QByteArray& contentType = "text/html; charset=utf-8");
    static Fault hugeSize(qint64 declaredLength = qint64(8) << 30);
    static Fault dripFed(int msPerByte);

    HttpReply applyTo(HttpReply reply) const;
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
    bool deleted = false; // removed by its owner: no sign-in, no sessions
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
    using Responder = std::function<void(HttpReply)>;
    // Answers later by calling the responder once, on the service's thread.
    using AsyncGetHandler =
        std::function<void(const QString& path, const QUrlQuery& query, Responder respond)>;

    static constexpr auto kEndpointPath = "/vantrel/mobile_api.php";

    explicit DemoService(QObject* parent = nullptr);
    ~DemoService() override;

    quint16 listenLoopback(quint16 port = 0);
    QUrl baseUrl() const;  // http://127.0.0.1:<port>
    QUrl endpoint() const; // baseUrl + kEndpointPath

    // Actions other than bootstrap need the session's token unless told.
    void addAction(const QString& name, ActionHandler handler, bool needsToken = true);
    // GET routes by path prefix; the one added last wins, so a test can lay
    // its own route over the service's.
    void addGet(const QString& pathPrefix, GetHandler handler);
    void addAsyncGet(const QString& pathPrefix, AsyncGetHandler handler);

    // The next replies of an action (or GET path), in order, instead of the handler.
    void script(const QString& actionOrPath, HttpReply reply);
    void clearScripts();

    // A lasting fault on an action (by name) or on GET paths (by prefix), for
    // `times` requests or until cleared (times < 0). Scripts go first; of
    // several faults that match, the one added last applies.
    void fault(const QString& actionOrPathPrefix, Fault fault, int times = -1);
    void fault(const QString& actionOrPathPrefix, HttpReply reply, int times = -1);
    void clearFaults();

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString& action) const;
    void clearRequests() { m_requests.clear(); }

    // Makes every token stale, as after a server restart.
    void expireTokens();

    // Runs over each action's own reply before it leaves (not over scripted
    // ones): a test's way to give every screen the same hostile texts.
    void setReplyFilter(std::function<void(const QString& action, QJsonObject& reply)> filter) {
        m_replyFilter = std::move(filter);
    }

    // Accounts, held in memory with salted hashes only.
    const Account* addAccount(const QString& name, const QString& email, const QString& password,
                              QString* error = nullptr);
    const Account* checkPassword(const QString& email, const QString& password) const;
    const Account* account(int id) const;
    // Deletes an account for good: its sessions end and its address is free.
    void removeAccount(int id);
    QJsonObject userJson(const Account& account) const;
    QJsonObject flags() const { return m_flags; }
    void setFlags(const QJsonObject& flags) { m_flags = flags; }

    QString demoEmail() const { return m_demoEmail; }
    QString demoPassword() const { return m_demoPassword; }
    int demoUserId() const { return m_demoUserId; }

    const DemoCatalog& catalog() const { return *m_catalog; }
    // Renames a comic in every later reply. The catalog is replaced, not
    // changed, as pictures are drawn from it on other threads; a reference
    // from catalog() taken before does not see the new title.
    void retitleComic(int comicId, const QString& title);
    DemoReading& reading() { return m_reading; }
    DemoComments& comments() { return m_comments; }
    DemoReaderState& readerState() { return m_readerState; }
    // Absolute address of one of the service's own paths ("/media/...").
    QString mediaUrl(const QString& path) const { return baseUrl().toString() + path; }
    // Pictures drawn so far (each is drawn once, then kept).
    int picturesDrawn() const { return m_picturesDrawn; }

    static QString randomToken(int bytes = 16);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QString prefix;
        GetHandler handler;
        AsyncGetHandler async;
    };
    struct FaultRule {
        QString key;
        bool prefix = false;
        Fault fault;
        int times = -1;
    };

    HttpReply handleAction(const RecordedRequest& req, QList<QPair<QByteArray, QByteArray>>& setCookies);
    void deliver(QTcpSocket* socket, HttpReply reply, const QList<QPair<QByteArray, QByteArray>>& extra);
    void send(QTcpSocket* socket, const HttpReply& reply, const QList<QPair<QByteArray, QByteArray>>& extra);
    std::optional<HttpReply> takeScript(const QString& key);
    std::optional<Fault> takeFault(const QString& key, bool isPath);
    void servePicture(const QString& path, Responder respond);
    void pictureDrawn(const QString& path, const HttpReply& reply);

    quint16 m_port = 0;
    QHash<QString, ActionHandler> m_actions;
    QSet<QString> m_tokenFree;
    QList<Route> m_gets;
    QHash<QString, QQueue<HttpReply>> m_scripts;
    QList<FaultRule> m_faults;
    QList<RecordedRequest> m_requests;
    QHash<QString, Session> m_sessions;
    QList<Account> m_accounts;
    QJsonObject m_flags;
    std::function<void(const QString&, QJsonObject&)> m_replyFilter;
    QString m_demoEmail;
    QString m_demoPassword;
    int m_demoUserId = 0;

    std::shared_ptr<const DemoCatalog> m_catalog;
    DemoReading m_reading;
    DemoComments m_comments;
    DemoReaderState m_readerState;
    QCache<QString, HttpReply> m_pictures;             // drawn pictures by path, cost in bytes
    QHash<QString, QList<Responder>> m_pictureWaiters; // pictures being drawn
    int m_picturesDrawn = 0;
    QThreadPool m_drawing; // last member: its threads stop before the rest goes
};

// Each group of actions registers itself; later groups add a line to the
// constructor.
void registerAccountActions(DemoService& service);
void registerCatalogActions(DemoService& service);
void registerReaderActions(DemoService& service);
void registerShellActions(DemoService& service);
void registerHomeActions(DemoService& service);
void registerCommentActions(DemoService& service);
void registerClubActions(DemoService& service);
void registerLibraryActions(DemoService& service);
void registerProfileActions(DemoService& service);
// After the catalog's: its detail reply gains the account's bookmark and list.
void registerDetailActions(DemoService& service);
// The catalog's own detail reply.
HttpReply catalogDetail(ActionContext& ctx);
void registerDiscoverActions(DemoService& service);
// How many comics the `collection` action lists for a collection id.
qint64 collectionSize(DemoService& service, qint64 id);
// Gives the demo account a few followed comics and positions to start from.
void seedDemoReading(DemoService& service, int userId);
// Gives it bookmarks, reading lists and saved pages.
void seedDemoLibrary(DemoService& service, int userId);

} // namespace ludora::demo
