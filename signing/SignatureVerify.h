// Whether a minisign signature, already read, holds for the bytes it is said to sign, with
// libsodium's Ed25519: the signature over the file, then the global one over the trusted comment.
#pragma once

#include "signing/MinisignFormat.h"

#include <span>
#include <vector>

enum class SignatureVerdict { Verified, BadSignature, BadTrustedComment };

// `signedBytes`: the file's BLAKE2b-512 for the prehashed form, the file itself for the legacy.
SignatureVerdict VerifyMinisign(const MinisignSignature& signature, const MinisignKey& key,
                                std::span<const std::uint8_t> signedBytes);

// The key the signature names, among those trusted; null for a signer not trusted here.
const MinisignKey* KeyForSignature(const std::vector<MinisignKey>& keys,
                                   const MinisignSignature& signature);
