/*
 * Feeds the same input to both minisign parsers and aborts when an answer contradicts itself.
 * Rejected input is an ordinary result; what must hold is that a value and a fault exclude each
 * other. A key that was accepted is also encoded afresh and parsed again, which tests the reader
 * on a well-formed file built from its own result.
 */
#include "FuzzRequire.h"
#include "signing/MinisignFormat.h"

#include <sodium.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string Base64(const std::uint8_t* bytes, std::size_t length) {
    // The length macro counts the terminating zero that sodium_bin2base64 also writes: the 42
    // bytes of a key need 57 characters here, and 56 remain once it is cut.
    std::string text(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, length, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1); // the terminator
    return text;
}

// A key that was read is written out as minisign writes one and must read back the same.
void CheckKeyRoundTrip(const MinisignKey& key) {
    // Two letters, then the id from offset 2, then the public key from offset 10.
    std::uint8_t bytes[2 + 8 + 32] = {'E', 'd'};
    std::copy(key.id.begin(), key.id.end(), bytes + 2);
    std::copy(key.publicKey.begin(), key.publicKey.end(), bytes + 10);
    const std::string text = "untrusted comment: k\n" + Base64(bytes, sizeof bytes) + "\n";
    const MinisignParse<MinisignKey> again = ParseMinisignKey(text);
    FuzzRequire(again.value.has_value(), "a key written out reads again");
    FuzzRequire(again.value->id == key.id && again.value->publicKey == key.publicKey,
                "a key written out reads back the same");
}

} // namespace

// The same bytes as a public key file and as a signature file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const MinisignParse<MinisignKey> key = ParseMinisignKey(text);
    FuzzRequire(key.value.has_value() == (key.fault == MinisignFault::None),
                "a key comes with no fault, a fault with no key");
    if (key.value)
        CheckKeyRoundTrip(*key.value);
    const MinisignParse<MinisignSignature> signature = ParseMinisignSignature(text);
    FuzzRequire(signature.value.has_value() == (signature.fault == MinisignFault::None),
                "a signature comes with no fault, a fault with no signature");
    if (signature.value)
        FuzzRequire(signature.value->trustedComment.find('\n') == std::string::npos,
                    "a trusted comment is one line");
    return 0;
}
