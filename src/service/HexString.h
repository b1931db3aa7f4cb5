#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace ludora {

// Lower-case hexadecimal, two digits per byte.
inline QString hexString(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

inline QString sha256Hex(const QByteArray& bytes) {
    return hexString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

} // namespace ludora
