#include "service/BoundedReader.h"

#include <QNetworkReply>

namespace ludora {

BoundedReader::BoundedReader(QNetworkReply* reply, qint64 cap, ErrorBodies errorBodies)
    : m_reply(reply), m_cap(cap), m_errorBodies(errorBodies) {
    m_meta = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { onMeta(); });
    m_data = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { onData(); });
}

BoundedReader::~BoundedReader() {
    QObject::disconnect(m_meta);
    QObject::disconnect(m_data);
}

void BoundedReader::finish() {
    onMeta();
    onData();
}

void BoundedReader::onMeta() {
    const QVariant s = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (s.isValid())
        m_status = s.toInt();
    bool ok = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok) {
        // A compressed body's length says nothing about what we read after
        // Qt unpacks it, so only a plain one can show that bytes are missing.
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (encoding.isEmpty() || encoding == "identity")
            m_declared = declared;
        if (declared > m_cap)
            stop();
    }
}

void BoundedReader::onData() {
    if (m_tooLarge)
        return;
    if (m_errorBodies == ErrorBodies::Drop && m_status >= 400) {
        m_reply->readAll();
        return;
    }
    if (m_body.size() + m_reply->bytesAvailable() > m_cap) {
        stop();
        return;
    }
    m_body += m_reply->readAll();
}

void BoundedReader::stop() {
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    m_body.clear();
    if (m_reply->isRunning())
        m_reply->abort();
}

} // namespace ludora
