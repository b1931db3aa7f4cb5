#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QTimer>
#include <optional>

class QNetworkReply;

namespace ludora {

// Reads a reply as it arrives and stops it once it passes `cap` bytes (by
// its declared length or by what came), so a huge or endless body never sits
// in memory. Stopped at once: Qt would otherwise send the request again when
// the server closes the connection.
//
// A reply whose headers Qt could not read (past a hundred fields it keeps
// none, then waits for the server to close) is stopped as soon as its status
// arrives, and one that is still running at `deadlineMs` is aborted, as the
// inactivity time-out would: a server sending a byte now and then resets
// that time-out for ever.
class BoundedReader {
public:
    enum class ErrorBodies { Keep, Drop };
    // Why the reader ended a reply that Qt itself might have carried on with.
    enum class Refusal { None, TooLarge, Unpacking, Headers };

    BoundedReader(QNetworkReply* reply, qint64 cap, ErrorBodies errorBodies = ErrorBodies::Keep,
                  int deadlineMs = 0);
    ~BoundedReader();
    BoundedReader(const BoundedReader&) = delete;
    BoundedReader& operator=(const BoundedReader&) = delete;

    // Takes what is left once the reply has finished.
    void finish();

    Refusal refusal() const { return m_refusal; }
    bool refused() const { return m_refusal != Refusal::None; }
    int status() const { return m_status; } // 0 until a status arrived
    // The declared length of a body sent as is; none for a compressed one.
    std::optional<qint64> declaredLength() const { return m_declared; }
    // Fewer bytes came than the reply declared: the connection ended early.
    bool cutShort() const { return !refused() && m_declared && m_body.size() < *m_declared; }
    const QByteArray& body() const { return m_body; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    qint64 received() const { return m_body.size(); }

private:
    void onMeta();
    void onData();
    void stop(Refusal why);

    QNetworkReply* m_reply;
    qint64 m_cap;
    ErrorBodies m_errorBodies;
    QByteArray m_body;
    int m_status = 0;
    std::optional<qint64> m_declared;
    Refusal m_refusal = Refusal::None;
    bool m_expired = false;
    QTimer m_deadline;
    QMetaObject::Connection m_meta;
    QMetaObject::Connection m_data;
};

} // namespace ludora
