#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <optional>

class QNetworkReply;

namespace ludora {

// Reads a reply as it arrives and stops it once it passes `cap` bytes (by
// its declared length or by what came), so a huge or endless body never sits
// in memory. Stopped at once: Qt would otherwise send the request again when
// the server closes the connection.
class BoundedReader {
public:
    enum class ErrorBodies { Keep, Drop };

    BoundedReader(QNetworkReply* reply, qint64 cap, ErrorBodies errorBodies = ErrorBodies::Keep);
    ~BoundedReader();
    BoundedReader(const BoundedReader&) = delete;
    BoundedReader& operator=(const BoundedReader&) = delete;

    // Takes what is left once the reply has finished.
    void finish();

    bool tooLarge() const { return m_tooLarge; }
    int status() const { return m_status; } // 0 until a status arrived
    // The declared length of a body sent as is; none for a compressed one.
    std::optional<qint64> declaredLength() const { return m_declared; }
    // Fewer bytes came than the reply declared: the connection ended early.
    bool cutShort() const { return !m_tooLarge && m_declared && m_body.size() < *m_declared; }
    const QByteArray& body() const { return m_body; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    qint64 received() const { return m_body.size(); }

private:
    void onMeta();
    void onData();
    void stop();

    QNetworkReply* m_reply;
    qint64 m_cap;
    ErrorBodies m_errorBodies;
    QByteArray m_body;
    int m_status = 0;
    std::optional<qint64> m_declared;
    bool m_tooLarge = false;
    QMetaObject::Connection m_meta;
    QMetaObject::Connection m_data;
};

} // namespace ludora
