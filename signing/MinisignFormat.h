// The public key and detached signature files of minisign, read as text and nothing more: which
// key, which form, which bytes. Checking a signature is SignatureVerify's.
// Naming: plain C++ names (camelCase members with m_, kConstant).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignKey {
    MinisignKeyId id{};
    std::array<std::uint8_t, 32> publicKey{};
};

// Prehashed: the signature is over the file's BLAKE2b-512. Legacy: over the file itself.
enum class MinisignForm { Prehashed, Legacy };

struct MinisignSignature {
    MinisignForm form = MinisignForm::Prehashed;
    MinisignKeyId keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    // Over the signature and the trusted comment together: a comment edited later fails it.
    std::array<std::uint8_t, 64> globalSignature{};
};

enum class MinisignFault {
    None,
    NoUntrustedComment, // the first line is not "untrusted comment: ..."
    NotBase64,
    WrongLength,      // base64 of the wrong number of bytes
    UnknownAlgorithm, // neither "Ed" nor "ED"
    NoTrustedComment, // the third line is not "trusted comment: ..."
    MissingLine,
    ExtraLine,
};

template <typename Value> struct MinisignParse {
    std::optional<Value> value;
    MinisignFault fault = MinisignFault::None;
};

MinisignParse<MinisignKey> ParseMinisignKey(std::string_view text);
MinisignParse<MinisignSignature> ParseMinisignSignature(std::string_view text);

// As minisign itself prints it: the eight bytes as one little-endian number in upper-case hex,
// without leading zeros.
std::string MinisignKeyIdText(const MinisignKeyId& id);
