/*
 * Picks a key by its id and tests a signature's two Ed25519 parts with it. The id match proves
 * nothing by itself: VerifyMinisign compares no ids and decides only by the two checks.
 */
#include "signing/SignatureVerify.h"

#include <sodium.h>

#include <algorithm>

namespace {

bool Holds(const std::array<std::uint8_t, 64>& signature, std::span<const std::uint8_t> message,
           const MinisignKey& key) {
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                       key.publicKey.data()) == 0;
}

} // namespace

SignatureVerdict VerifyMinisign(const MinisignSignature& signature, const MinisignKey& key,
                                std::span<const std::uint8_t> signedBytes) {
    // The static makes libsodium's set-up run once, before the first check, even when threads
    // arrive together.
    static const int ready = sodium_init();
    static_cast<void>(ready);
    if (!Holds(signature.signature, signedBytes, key))
        return SignatureVerdict::BadSignature;
    // The signature's 64 bytes come first, then the comment, in the order the signer used.
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
    return Holds(signature.globalSignature, global, key) ? SignatureVerdict::Verified
                                                         : SignatureVerdict::BadTrustedComment;
}

const MinisignKey* KeyForSignature(const std::vector<MinisignKey>& keys,
                                   const MinisignSignature& signature) {
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const MinisignKey& key) {
        return key.id == signature.keyId;
    });
    // Points into `keys`, so it lasts only while that vector is unchanged. Of two equal ids the
    // first wins.
    return found == keys.end() ? nullptr : &*found;
}
