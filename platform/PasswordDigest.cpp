#include "platform/PasswordDigest.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

Bytes DerivePbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                         int iterations, int keyLength) {
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256,
        QByteArray(secret.data(), static_cast<qsizetype>(secret.size())),
        QByteArray(reinterpret_cast<const char*>(salt.data()), static_cast<qsizetype>(salt.size())),
        iterations, static_cast<quint64>(keyLength));
    return Bytes(key.begin(), key.end());
}

Bytes RandomBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(QRandomGenerator::system()->bounded(256));
    return bytes;
}
