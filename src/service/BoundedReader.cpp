#include "service/BoundedReader.h"

#include <QNetworkReply>

namespace ludora {

namespace {

bool isCompressed(const QNetworkReply* reply) {
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

} // namespace

BoundedReader::BoundedReader(QNetworkReply* reply, qint64 cap, ErrorBodies errorBodies, int deadlineMs)
    : m_reply(reply), m_cap(cap), m_errorBodies(errorBodies) {
    m_meta = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { onMeta(); });
    m_data = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { onData(); });
    if (deadlineMs > 0) {
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, reply, [this] {
            if (!m_reply->isRunning())
                return;
            m_expired = true;
            m_reply->abort();
        });
        m_deadline.start(deadlineMs);
    }
}

BoundedReader::~BoundedReader() {
    QObject::disconnect(m_meta);
    QObject::disconnect(m_data);
}

void BoundedReader::finish() {
    m_deadline.stop();
    onMeta();
    onData();
    // Qt's own guard against a body that unpacks to far more than was sent
    // (or a damaged one): the same bytes would come again.
    if (!refused() && !m_expired && m_status >= 200 && m_status < 300 &&
        m_reply->error() == QNetworkReply::UnknownContentError && isCompressed(m_reply)) {
        m_refusal = Refusal::Unpacking;
        m_body.clear();
    }
}

void BoundedReader::onMeta() {
    const QVariant s = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (s.isValid())
        m_status = s.toInt();
    // Every real server names at least its content's type or length; a status
    // with no header at all means Qt dropped the lot.
    if (m_status > 0 && m_reply->rawHeaderPairs().isEmpty()) {
        stop(Refusal::Headers);
        return;
    }
    bool ok = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok) {
        // A compressed body's length says nothing about what we read after
        // Qt unpacks it, so only a plain one can show that bytes are missing.
        if (!isCompressed(m_reply))
            m_declared = declared;
        if (declared > m_cap)
            stop(Refusal::TooLarge);
    }
}

void BoundedReader::onData() {
    if (refused())
        return;
    if (m_errorBodies == ErrorBodies::Drop && m_status >= 400) {
        m_reply->readAll();
        return;
    }
    if (m_body.size() + m_reply->bytesAvailable() > m_cap) {
        stop(Refusal::TooLarge);
        return;
    }
    m_body += m_reply->readAll();
}

void BoundedReader::stop(Refusal why) {
    if (refused())
        return;
    m_refusal = why;
    m_body.clear();
    m_deadline.stop();
    if (m_reply->isRunning())
        m_reply->abort();
}

} // namespace ludora
