// The access code at rest: a salted PBKDF2-SHA256 record, never the code itself.
#pragma once

#include "platform/PasswordDigest.h"

#include <optional>
#include <string>
#include <string_view>

struct AccessCodeRecord {
    int iterations;
    Bytes salt;
    Bytes hash;
};

inline constexpr std::size_t kAccessCodeLength = 9;

// Exactly nine printable ASCII characters: the PCS tells code from address by position.
bool IsWellFormedAccessCode(std::string_view code);

AccessCodeRecord MakeAccessCodeRecord(std::string_view code);
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
std::string FormatAccessCodeRecord(const AccessCodeRecord& record);
std::optional<AccessCodeRecord> ParseAccessCodeRecord(std::string_view text);

// Compares the derived keys in constant time.
bool MatchesAccessCode(std::string_view typed, const AccessCodeRecord& record);
