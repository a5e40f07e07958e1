// access-code-check [ROUNDS]: the check of a typed access code against a new record
// (600,000 rounds of PBKDF2-SHA256) against libcrypto's own PKCS5_PBKDF2_HMAC at the same
// count, in alternating rounds: the check should cost the derivation and nothing more. For
// reference, the 100,000 rounds through QPasswordDigestor that a check took before.
#include "access/AccessCodeRecord.h"

#include "Figures.h"

#include <QPasswordDigestor>
#include <cstdio>
#include <openssl/evp.h>
#include <stdexcept>

namespace {

constexpr const char* kAccessCode = "BENCH2024";
constexpr int kOldIterations = 100000;

void CheckOnce(const AccessCodeRecord& record) {
    if (!MatchesAccessCode(kAccessCode, record))
        throw std::runtime_error("the access code does not match its record");
}

void LibcryptoOnce(const AccessCodeRecord& record) {
    Bytes key(record.hash.size());
    if (PKCS5_PBKDF2_HMAC(kAccessCode, 9, record.salt.data(), static_cast<int>(record.salt.size()),
                          record.iterations, EVP_sha256(), static_cast<int>(key.size()),
                          key.data()) != 1 ||
        key != record.hash)
        throw std::runtime_error("libcrypto's key differs from the record's");
}

void QtOnce(const AccessCodeRecord& record) {
    const QByteArray salt(reinterpret_cast<const char*>(record.salt.data()),
                          static_cast<qsizetype>(record.salt.size()));
    QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, kAccessCode, salt,
                                       kOldIterations, 32);
}

void Print(const char* what, const std::vector<double>& seconds) {
    std::printf("%s: %.2f ms (median of %zu rounds)\n", what, MedianOf(seconds) * 1e3,
                seconds.size());
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 21;
    const AccessCodeRecord record = MakeAccessCodeRecord(kAccessCode);
    std::vector<double> check, libcrypto, qt;
    for (int round = 0; round < rounds; ++round) {
        check.push_back(SecondsTaken([&] { CheckOnce(record); }));
        libcrypto.push_back(SecondsTaken([&] { LibcryptoOnce(record); }));
        qt.push_back(SecondsTaken([&] { QtOnce(record); }));
    }
    std::printf("rounds of a new record: %d\n", record.iterations);
    Print("access-code check", check);
    Print("libcrypto PKCS5_PBKDF2_HMAC", libcrypto);
    Print("QPasswordDigestor, 100000 rounds", qt);
    std::printf("access-code check ratio: %.3f\n", MedianRatio(check, libcrypto));
    std::printf("check against the old derivation ratio: %.3f\n", MedianRatio(check, qt));
    return 0;
}
