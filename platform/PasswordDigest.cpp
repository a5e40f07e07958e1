#include "platform/PasswordDigest.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

QByteArray AsBytes(const void* data, std::size_t size) {
    return QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace

// PBKDF2 with HMAC-SHA256 (RFC 8018), on the toolkit's core library alone: loading its
// network library for this one function would slow every start.
Bytes DerivePbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                         int iterations, int keyLength) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256,
                                   AsBytes(secret.data(), secret.size()));
    Bytes key;
    for (std::uint32_t block = 1; key.size() < static_cast<std::size_t>(keyLength); ++block) {
        const char blockIndex[] = {static_cast<char>(block >> 24), static_cast<char>(block >> 16),
                                   static_cast<char>(block >> 8), static_cast<char>(block)};
        mac.reset();
        mac.addData(AsBytes(salt.data(), salt.size()));
        mac.addData(blockIndex, sizeof blockIndex);
        QByteArray round = mac.result();
        QByteArray sum = round;
        for (int iteration = 1; iteration < iterations; ++iteration) {
            mac.reset();
            mac.addData(round);
            round = mac.result();
            for (qsizetype index = 0; index < sum.size(); ++index)
                sum[index] = static_cast<char>(sum[index] ^ round[index]);
        }
        key.insert(key.end(), sum.begin(), sum.end());
    }
    key.resize(static_cast<std::size_t>(keyLength));
    return key;
}

Bytes RandomBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(QRandomGenerator::system()->bounded(256));
    return bytes;
}
