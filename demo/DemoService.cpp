#include "demo/DemoService.h"

#include "demo/DemoPictures.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

constexpr int kHashIterations = 20000;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

Params decodeForm(const QByteArray& body) {
    Params out;
    const QList<QByteArray> pairs = body.split('&');
    for (QByteArray pair : pairs) {
        if (pair.isEmpty())
            continue;
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        out.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return out;
}

QByteArray cookieValue(const QByteArray& header, const QByteArray& name) {
    const QList<QByteArray> parts = header.split(';');
    for (const QByteArray& part : parts) {
        const QByteArray p = part.trimmed();
        if (p.startsWith(QByteArray(name + "=")))
            return p.mid(name.size() + 1);
    }
    return {};
}

QByteArray hashPassword(const QString& password, const QByteArray& salt) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              kHashIterations, 32);
}

} // namespace

HttpReply HttpReply::json(const QJsonObject& object, int status) {
    HttpReply r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

HttpReply HttpReply::error(int status, const QString& message, const QString& code) {
    QJsonObject o{{u"error"_s, message}};
    if (!code.isEmpty())
        o.insert(u"code"_s, code);
    return json(o, status);
}

Fault Fault::serverError(int status) {
    Fault f;
    f.reply = HttpReply::error(status, u"The server had a problem. Try again later."_s);
    return f;
}

Fault Fault::dropped() {
    Fault f;
    f.drop = true;
    return f;
}

Fault Fault::delayed(int ms) {
    Fault f;
    f.delayMs = ms;
    return f;
}

Fault Fault::truncated() {
    Fault f;
    f.truncate = true;
    return f;
}

Fault Fault::wrongType(const QByteArray& contentType) {
    Fault f;
    f.contentType = contentType;
    return f;
}

Fault Fault::hugeSize(qint64 declaredLength) {
    Fault f;
    f.declaredLength = declaredLength;
    return f;
}

Fault Fault::dripFed(int msPerByte) {
    Fault f;
    f.dripMs = msPerByte;
    return f;
}

HttpReply Fault::applyTo(HttpReply real) const {
    HttpReply r = reply ? *reply : HttpReply(std::move(real));
    r.delayMs += delayMs;
    r.drop = r.drop || drop;
    r.truncate = r.truncate || truncate;
    if (!contentType.isEmpty())
        r.contentType = contentType;
    if (declaredLength)
        r.declaredLength = declaredLength;
    if (dripMs > 0)
        r.dripMs = dripMs;
    return r;
}

qint64 ActionContext::intParam(const QString& key, qint64 fallback) const {
    bool ok = false;
    const qint64 v = params.value(key).toLongLong(&ok);
    return ok ? v : fallback;
}

const Account* ActionContext::user() const {
    return session.userId ? service.account(session.userId) : nullptr;
}

DemoService::DemoService(QObject* parent)
    : QAbstractHttpServer(parent), m_catalog(std::make_shared<const DemoCatalog>()) {
    m_flags = QJsonObject{
        {u"community"_s, true},   {u"saved_pages"_s, true},  {u"registration"_s, true},
        {u"page_text"_s, true},   {u"page_reports"_s, true}, {u"comments"_s, true},
        {u"features"_s, true}, // reading lists and their counts, marking issues read
        {u"text_search"_s, true},
    };
    m_demoEmail = u"demo@ludora.test"_s;
    m_demoPassword = randomToken(9);
    m_demoUserId = addAccount(u"Demo Reader"_s, m_demoEmail, m_demoPassword)->id;

    // Pictures are drawn on first request, never at start.
    m_pictures.setMaxCost(qsizetype(256) << 20);
    addAsyncGet(u"/media/"_s, [this](const QString& path, const QUrlQuery&, Responder respond) {
        servePicture(path, std::move(respond));
    });

    registerAccountActions(*this);
    registerCatalogActions(*this);
    registerReaderActions(*this);
    registerShellActions(*this);
    registerDetailActions(*this);
    registerHomeActions(*this);
    registerCommentActions(*this);
    registerClubActions(*this);
    registerLibraryActions(*this);
    registerProfileActions(*this);
    registerDiscoverActions(*this);
    seedDemoReading(*this, m_demoUserId);
    seedDemoLibrary(*this, m_demoUserId);
}

DemoService::~DemoService() {
    m_drawing.clear();
    m_drawing.waitForDone();
}

QString DemoService::randomToken(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    for (int i = bytes / 4 * 4; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

quint16 DemoService::listenLoopback(quint16 port) {
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

void DemoService::retitleComic(int comicId, const QString& title) {
    auto renamed = std::make_shared<DemoCatalog>(*m_catalog);
    renamed->setTitle(comicId, title);
    m_catalog = std::move(renamed);
}

QUrl DemoService::baseUrl() const {
    return QUrl(u"http://127.0.0.1:"_s + QString::number(m_port));
}

QUrl DemoService::endpoint() const {
    QUrl url = baseUrl();
    url.setPath(QString::fromLatin1(kEndpointPath));
    return url;
}

void DemoService::addAction(const QString& name, ActionHandler handler, bool needsToken) {
    m_actions.insert(name, std::move(handler));
    if (!needsToken)
        m_tokenFree.insert(name);
}

void DemoService::addGet(const QString& pathPrefix, GetHandler handler) {
    m_gets.append(Route{pathPrefix, std::move(handler), {}});
}

void DemoService::addAsyncGet(const QString& pathPrefix, AsyncGetHandler handler) {
    m_gets.append(Route{pathPrefix, {}, std::move(handler)});
}

void DemoService::script(const QString& actionOrPath, HttpReply reply) {
    m_scripts[actionOrPath].append(std::move(reply));
}

void DemoService::clearScripts() {
    m_scripts.clear();
}

std::optional<HttpReply> DemoService::takeScript(const QString& key) {
    auto it = m_scripts.find(key);
    if (it == m_scripts.end() || it->isEmpty())
        return std::nullopt;
    return it->dequeue();
}

void DemoService::fault(const QString& actionOrPathPrefix, Fault fault, int times) {
    if (times != 0)
        m_faults.append({actionOrPathPrefix, actionOrPathPrefix.startsWith(u'/'), std::move(fault), times});
}

void DemoService::fault(const QString& actionOrPathPrefix, HttpReply reply, int times) {
    Fault f;
    f.reply = std::move(reply);
    fault(actionOrPathPrefix, std::move(f), times);
}

void DemoService::clearFaults() {
    m_faults.clear();
}

std::optional<Fault> DemoService::takeFault(const QString& key, bool isPath) {
    for (qsizetype i = m_faults.size() - 1; i >= 0; --i) {
        FaultRule& rule = m_faults[i];
        const bool hit = isPath ? rule.prefix && key.startsWith(rule.key) : !rule.prefix && key == rule.key;
        if (!hit)
            continue;
        Fault f = rule.fault;
        if (rule.times > 0 && --rule.times == 0)
            m_faults.removeAt(i);
        return f;
    }
    return std::nullopt;
}

void DemoService::servePicture(const QString& path, Responder respond) {
    if (const HttpReply* cached = m_pictures.object(path)) {
        respond(*cached);
        return;
    }
    auto waiting = m_pictureWaiters.find(path);
    if (waiting != m_pictureWaiters.end()) {
        waiting->append(std::move(respond));
        return;
    }
    m_pictureWaiters.insert(path, {std::move(respond)});
    // Drawn on a worker: a large page takes a while to draw and encode, and
    // the service must keep answering meanwhile.
    std::shared_ptr<const DemoCatalog> catalog = m_catalog;
    m_drawing.start([this, catalog, path] {
        HttpReply reply = pictures::render(*catalog, path);
        QMetaObject::invokeMethod(
            this, [this, path, reply = std::move(reply)] { pictureDrawn(path, reply); },
            Qt::QueuedConnection);
    });
}

void DemoService::pictureDrawn(const QString& path, const HttpReply& reply) {
    ++m_picturesDrawn;
    if (reply.status == 200)
        m_pictures.insert(path, new HttpReply(reply), qMax<qsizetype>(1, reply.body.size()));
    const QList<Responder> waiters = m_pictureWaiters.take(path);
    for (const Responder& respond : waiters)
        respond(reply);
}

QList<RecordedRequest> DemoService::requests(const QString& action) const {
    QList<RecordedRequest> out;
    for (const auto& r : m_requests) {
        if (r.action == action)
            out.append(r);
    }
    return out;
}

void DemoService::expireTokens() {
    for (Session& s : m_sessions)
        s.csrf = randomToken();
}

const Account* DemoService::addAccount(const QString& name, const QString& email, const QString& password,
                                       QString* error) {
    for (const Account& a : std::as_const(m_accounts)) {
        if (!a.deleted && a.email.compare(email, Qt::CaseInsensitive) == 0) {
            if (error)
                *error = u"An account with this e-mail already exists."_s;
            return nullptr;
        }
    }
    Account a;
    a.id = int(m_accounts.size()) + 1;
    a.name = name;
    a.email = email;
    a.salt = randomToken(12).toLatin1();
    a.hash = hashPassword(password, a.salt);
    m_accounts.append(a);
    return &m_accounts.last();
}

const Account* DemoService::checkPassword(const QString& email, const QString& password) const {
    for (const Account& a : m_accounts) {
        if (!a.deleted && a.email.compare(email, Qt::CaseInsensitive) == 0)
            return hashPassword(password, a.salt) == a.hash ? &a : nullptr;
    }
    // Hashed all the same: an unknown address takes as long as a wrong password.
    hashPassword(password, QByteArrayLiteral("no-such-account"));
    return nullptr;
}

const Account* DemoService::account(int id) const {
    return id >= 1 && id <= m_accounts.size() && !m_accounts[id - 1].deleted ? &m_accounts[id - 1] : nullptr;
}

void DemoService::removeAccount(int id) {
    if (id < 1 || id > m_accounts.size())
        return;
    Account& a = m_accounts[id - 1];
    a.deleted = true;
    a.email.clear();
    a.hash.clear();
    a.salt.clear();
}

QJsonObject DemoService::userJson(const Account& a) const {
    return QJsonObject{{u"id"_s, a.id}, {u"name"_s, a.name}, {u"email"_s, a.email}};
}

bool DemoService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest rec;
    const QUrl url = request.url();
    rec.path = url.path();
    rec.body = request.body();
    const auto headers = request.headers();
    for (const auto& [name, value] : headers)
        rec.headers.insert(name.toLower(), value);
    rec.method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET";

    if (rec.method == "POST" && rec.path == QLatin1StringView(kEndpointPath)) {
        rec.params = decodeForm(rec.body);
        rec.action = rec.params.value(u"action"_s);
        m_requests.append(rec);
        if (auto scripted = takeScript(rec.action)) {
            deliver(socket, *scripted, {});
            return true;
        }
        const std::optional<Fault> fault = takeFault(rec.action, false);
        if (fault && fault->reply) {
            deliver(socket, fault->applyTo({}), {});
            return true;
        }
        QList<QPair<QByteArray, QByteArray>> setCookies;
        HttpReply reply = handleAction(rec, setCookies);
        if (m_replyFilter && reply.contentType == "application/json") {
            QJsonDocument doc = QJsonDocument::fromJson(reply.body);
            if (doc.isObject()) {
                QJsonObject object = doc.object();
                m_replyFilter(rec.action, object);
                reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
            }
        }
        deliver(socket, fault ? fault->applyTo(std::move(reply)) : std::move(reply), setCookies);
        return true;
    }
    if (rec.method != "GET") {
        deliver(socket, HttpReply::error(405, u"Method not allowed."_s), {});
        return true;
    }

    m_requests.append(rec);
    if (auto scripted = takeScript(rec.path)) {
        deliver(socket, *scripted, {});
        return true;
    }
    const std::optional<Fault> fault = takeFault(rec.path, true);
    if (fault && fault->reply) {
        deliver(socket, fault->applyTo({}), {});
        return true;
    }
    for (qsizetype i = m_gets.size() - 1; i >= 0; --i) {
        const Route& route = m_gets[i];
        if (!rec.path.startsWith(route.prefix))
            continue;
        if (route.handler) {
            HttpReply reply = route.handler(rec.path, QUrlQuery(url));
            deliver(socket, fault ? fault->applyTo(std::move(reply)) : std::move(reply), {});
        } else {
            QPointer<QTcpSocket> guard(socket);
            route.async(rec.path, QUrlQuery(url), [this, guard, fault](HttpReply reply) {
                if (guard)
                    deliver(guard, fault ? fault->applyTo(std::move(reply)) : std::move(reply), {});
            });
        }
        return true;
    }
    deliver(socket, HttpReply::error(404, u"Not found."_s), {});
    return true;
}

void DemoService::deliver(QTcpSocket* socket, HttpReply reply,
                          const QList<QPair<QByteArray, QByteArray>>& extra) {
    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        const int delay = reply.delayMs;
        QTimer::singleShot(delay, this, [this, guard, reply = std::move(reply), extra] {
            if (guard)
                send(guard, reply, extra);
        });
    } else {
        send(socket, reply, extra);
    }
}

void DemoService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    send(socket, HttpReply::error(404, u"Not found."_s), {});
}

HttpReply DemoService::handleAction(const RecordedRequest& req,
                                    QList<QPair<QByteArray, QByteArray>>& setCookies) {
    const auto handler = m_actions.constFind(req.action);
    if (handler == m_actions.constEnd())
        return HttpReply::error(400, u"Unknown action."_s, u"UNKNOWN_ACTION"_s);

    const QString sid = QString::fromLatin1(cookieValue(req.headers.value("cookie"), "vsid"));
    auto session = m_sessions.find(sid);
    const bool tokenFree = m_tokenFree.contains(req.action);
    if (session == m_sessions.end()) {
        if (!tokenFree)
            return HttpReply::error(403, u"Your session has expired. Please try again."_s,
                                    u"SESSION_EXPIRED"_s);
        Session fresh;
        fresh.id = randomToken();
        session = m_sessions.insert(fresh.id, fresh);
        setCookies.append({"vsid", fresh.id.toLatin1()});
    }
    if (!tokenFree && req.params.value(u"csrf"_s) != session->csrf)
        return HttpReply::error(403, u"Your session has expired. Please try again."_s, u"SESSION_EXPIRED"_s);

    ActionContext ctx{req.params, *session, *this, {}};
    HttpReply reply = (*handler)(ctx);
    setCookies += ctx.setCookies;
    return reply;
}

void DemoService::send(QTcpSocket* socket, const HttpReply& reply,
                       const QList<QPair<QByteArray, QByteArray>>& extraCookies) {
    if (reply.drop) {
        socket->abort();
        return;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    const qint64 length = reply.declaredLength.value_or(reply.body.size());
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (!reply.keepOpen)
        head += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    for (const auto& [name, value] : extraCookies)
        head += "Set-Cookie: " + name + '=' + value + "; Path=/; HttpOnly; SameSite=Lax\r\n";
    head += "\r\n";
    socket->write(head);
    if (reply.dripMs > 0) {
        // A byte at a time, each soon enough to keep an inactivity time-out waiting.
        const QByteArray body = reply.truncate ? reply.body.left(reply.body.size() / 2) : reply.body;
        auto* pump = new QTimer(socket);
        QObject::connect(pump, &QTimer::timeout, socket,
                         [socket, pump, body, sent = qsizetype(0), keepOpen = reply.keepOpen]() mutable {
                             if (sent < body.size()) {
                                 socket->write(body.mid(sent++, 1));
                                 return;
                             }
                             pump->stop();
                             if (!keepOpen)
                                 socket->disconnectFromHost();
                         });
        pump->start(reply.dripMs);
        return;
    }
    if (reply.truncate)
        socket->write(reply.body.left(reply.body.size() / 2));
    else
        socket->write(reply.body);
    if (reply.truncate || length > reply.body.size())
        socket->flush();
    if (!reply.keepOpen)
        socket->disconnectFromHost();
}

} // namespace ludora::demo
