#include "demo/DemoService.h"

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
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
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

qint64 ActionContext::intParam(const QString& key, qint64 fallback) const {
    bool ok = false;
    const qint64 v = params.value(key).toLongLong(&ok);
    return ok ? v : fallback;
}

const Account* ActionContext::user() const { return session.userId ? service.account(session.userId) : nullptr; }

DemoService::DemoService(QObject* parent) : QAbstractHttpServer(parent) {
    m_flags = QJsonObject{
        {u"community"_s, true},
        {u"saved_pages"_s, true},
        {u"registration"_s, true},
        {u"features"_s, QJsonObject{{u"recap"_s, true}, {u"quotes"_s, true}, {u"panels"_s, true}}},
    };
    m_demoEmail = u"demo@ludora.test"_s;
    m_demoPassword = randomToken(9);
    addAccount(u"Demo Reader"_s, m_demoEmail, m_demoPassword);

    registerAccountActions(*this);
}

DemoService::~DemoService() = default;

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

QUrl DemoService::baseUrl() const { return QUrl(u"http://127.0.0.1:"_s + QString::number(m_port)); }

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
    m_gets.append({pathPrefix, std::move(handler)});
}

void DemoService::script(const QString& actionOrPath, HttpReply reply) {
    m_scripts[actionOrPath].enqueue(std::move(reply));
}

void DemoService::clearScripts() { m_scripts.clear(); }

std::optional<HttpReply> DemoService::takeScript(const QString& key) {
    auto it = m_scripts.find(key);
    if (it == m_scripts.end() || it->isEmpty())
        return std::nullopt;
    return it->dequeue();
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
        if (a.email.compare(email, Qt::CaseInsensitive) == 0) {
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
        if (a.email.compare(email, Qt::CaseInsensitive) == 0)
            return hashPassword(password, a.salt) == a.hash ? &a : nullptr;
    }
    return nullptr;
}

const Account* DemoService::account(int id) const {
    return id >= 1 && id <= m_accounts.size() ? &m_accounts[id - 1] : nullptr;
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

    QList<QPair<QByteArray, QByteArray>> setCookies;
    HttpReply reply;
    if (rec.method == "POST" && rec.path == QLatin1StringView(kEndpointPath)) {
        rec.params = decodeForm(rec.body);
        rec.action = rec.params.value(u"action"_s);
        m_requests.append(rec);
        if (auto scripted = takeScript(rec.action))
            reply = *scripted;
        else
            reply = handleAction(rec, setCookies);
    } else if (rec.method == "GET") {
        m_requests.append(rec);
        if (auto scripted = takeScript(rec.path)) {
            reply = *scripted;
        } else {
            reply = HttpReply::error(404, u"Not found."_s);
            for (const auto& [prefix, handler] : std::as_const(m_gets)) {
                if (rec.path.startsWith(prefix)) {
                    reply = handler(rec.path, QUrlQuery(url));
                    break;
                }
            }
        }
    } else {
        reply = HttpReply::error(405, u"Method not allowed."_s);
    }

    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply, setCookies] {
            if (guard)
                send(guard, reply, setCookies);
        });
    } else {
        send(socket, reply, setCookies);
    }
    return true;
}

void DemoService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    send(socket, HttpReply::error(404, u"Not found."_s), {});
}

HttpReply DemoService::handleAction(const RecordedRequest& req, QList<QPair<QByteArray, QByteArray>>& setCookies) {
    const auto handler = m_actions.constFind(req.action);
    if (handler == m_actions.constEnd())
        return HttpReply::error(400, u"Unknown action."_s, u"UNKNOWN_ACTION"_s);

    const QString sid = QString::fromLatin1(cookieValue(req.headers.value("cookie"), "vsid"));
    auto session = m_sessions.find(sid);
    const bool tokenFree = m_tokenFree.contains(req.action);
    if (session == m_sessions.end()) {
        if (!tokenFree)
            return HttpReply::error(403, u"Your session has expired. Please try again."_s, u"SESSION_EXPIRED"_s);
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
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    const qint64 length = reply.declaredLength.value_or(reply.body.size());
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    for (const auto& [name, value] : extraCookies)
        head += "Set-Cookie: " + name + '=' + value + "; Path=/; HttpOnly; SameSite=Lax\r\n";
    head += "\r\n";
    socket->write(head);
    if (reply.truncate)
        socket->write(reply.body.left(reply.body.size() / 2));
    else
        socket->write(reply.body);
    if (reply.truncate || length > reply.body.size())
        socket->flush();
    socket->disconnectFromHost();
}

} // namespace ludora::demo
