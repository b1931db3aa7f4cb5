#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ludora {

// Secrets kept by the desktop's keyring. Reads and writes are asynchronous;
// none of them throws.
class SecretStore {
public:
    enum class ReadStatus { Found, Missing, Unavailable };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        QByteArray data;
    };

    virtual ~SecretStore() = default;
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QByteArray data) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// The Secret Service over D-Bus. With no keyring running every call fails
// quietly; nothing is ever written in the clear.
std::shared_ptr<SecretStore> makeKeychainStore(const QString& service);

} // namespace ludora
