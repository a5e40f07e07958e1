/*
 * Turns the text of a minisign public key or detached signature into fixed-size arrays, or into
 * the first fault met. Both parsers split the text into lines, check the first prefix and the line
 * count, then decode base64 to an exact length before any byte is copied out. The line views point
 * into the caller's text, which has to stay alive during the parse; the results own their bytes.
 */
#include "signing/MinisignFormat.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";
constexpr std::size_t kAlgorithmBytes = 2;

// Lines without their ending; a file's last line may end with or without one, or with CR LF.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // Without a newline `end` is npos: substr takes the rest and the whole text is removed, as
    // npos + 1 would wrap to 0 and the loop would not end. "a\r\nb" gives "a" and "b".
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    // Empty lines in the middle stay and count, so a blank line between comment and key ends as
    // ExtraLine.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// The line's bytes when it is base64 of exactly `wanted` bytes, else the fault.
MinisignFault DecodeExactly(std::string_view line, std::vector<std::uint8_t>& bytes,
                            std::size_t wanted) {
    // An empty line decodes to nothing, and libsodium takes no buffer of no bytes.
    if (line.empty())
        return MinisignFault::WrongLength;
    // Base64 text is longer than the bytes it stands for, so the line's own length is room enough.
    bytes.assign(line.size(), 0);
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at a character it cannot decode and may still report
    // success. Comparing `end` with the line's end is what rejects trailing junk.
    if (sodium_base642bin(bytes.data(), bytes.size(), line.data(), line.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != line.data() + line.size())
        return MinisignFault::NotBase64;
    bytes.resize(length);
    return length == wanted ? MinisignFault::None : MinisignFault::WrongLength;
}

// A view into `bytes`, which must hold at least two; DecodeExactly has made sure of that.
std::string_view AlgorithmOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), kAlgorithmBytes};
}

// N comes from the destination array. The range is not checked here: the caller has already fixed
// the total length.
template <std::size_t N>
void CopyInto(std::array<std::uint8_t, N>& into, const std::vector<std::uint8_t>& bytes,
              std::size_t from) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), N, into.begin());
}

// An empty text is NoUntrustedComment, not MissingLine. After None the caller may index lines up
// to wanted - 1.
MinisignFault CheckLines(const std::vector<std::string_view>& lines, std::size_t wanted) {
    if (lines.empty() || !lines[0].starts_with(kUntrustedPrefix))
        return MinisignFault::NoUntrustedComment;
    if (lines.size() < wanted)
        return MinisignFault::MissingLine;
    return lines.size() > wanted ? MinisignFault::ExtraLine : MinisignFault::None;
}

MinisignFault ReadSignatureLine(std::string_view line, MinisignSignature& signature) {
    std::vector<std::uint8_t> bytes;
    // 2 + 8 + 64 = 74 bytes: algorithm at 0, key id at 2, signature at 10.
    constexpr std::size_t kBytes = kAlgorithmBytes + 8 + 64;
    if (const MinisignFault fault = DecodeExactly(line, bytes, kBytes);
        fault != MinisignFault::None)
        return fault;
    const std::string_view algorithm = AlgorithmOf(bytes);
    if (algorithm != kLegacyAlgorithm && algorithm != kPrehashedAlgorithm)
        return MinisignFault::UnknownAlgorithm;
    // Two algorithms are left at this point, so whatever is not "ED" is "Ed".
    signature.form =
        algorithm == kPrehashedAlgorithm ? MinisignForm::Prehashed : MinisignForm::Legacy;
    CopyInto(signature.keyId, bytes, kAlgorithmBytes);
    CopyInto(signature.signature, bytes, kAlgorithmBytes + 8);
    return MinisignFault::None;
}

} // namespace

MinisignParse<MinisignKey> ParseMinisignKey(std::string_view text) {
    const std::vector<std::string_view> lines = LinesOf(text);
    if (const MinisignFault fault = CheckLines(lines, 2); fault != MinisignFault::None)
        return {std::nullopt, fault};
    std::vector<std::uint8_t> bytes;
    // 2 + 8 + 32 = 42 bytes, which is 56 characters of base64.
    constexpr std::size_t kBytes = kAlgorithmBytes + 8 + 32;
    if (const MinisignFault fault = DecodeExactly(lines[1], bytes, kBytes);
        fault != MinisignFault::None)
        return {std::nullopt, fault};
    // A key is always "Ed": the prehashed form is a choice of the signature, not of the key.
    if (AlgorithmOf(bytes) != kLegacyAlgorithm)
        return {std::nullopt, MinisignFault::UnknownAlgorithm};
    MinisignKey key;
    CopyInto(key.id, bytes, kAlgorithmBytes);
    CopyInto(key.publicKey, bytes, kAlgorithmBytes + 8);
    return {key, MinisignFault::None};
}

MinisignParse<MinisignSignature> ParseMinisignSignature(std::string_view text) {
    const std::vector<std::string_view> lines = LinesOf(text);
    if (const MinisignFault fault = CheckLines(lines, 4); fault != MinisignFault::None)
        return {std::nullopt, fault};
    MinisignSignature signature;
    if (const MinisignFault fault = ReadSignatureLine(lines[1], signature);
        fault != MinisignFault::None)
        return {std::nullopt, fault};
    if (!lines[2].starts_with(kTrustedPrefix))
        return {std::nullopt, MinisignFault::NoTrustedComment};
    // The prefix is left out because the global signature is checked over the comment's text
    // alone.
    signature.trustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
    std::vector<std::uint8_t> global;
    if (const MinisignFault fault = DecodeExactly(lines[3], global, 64);
        fault != MinisignFault::None)
        return {std::nullopt, fault};
    CopyInto(signature.globalSignature, global, 0);
    return {signature, MinisignFault::None};
}

std::string MinisignKeyIdText(const MinisignKeyId& id) {
    // Goes from the last byte, the most significant, to the first: 01 02 and six zeros become
    // 0x201, printed "201".
    std::uint64_t number = 0;
    for (auto byte = id.rbegin(); byte != id.rend(); ++byte)
        number = number << 8 | *byte;
    // minisign prints it with no leading zeros.
    char text[17];
    // Sixteen digits and the terminator fill the 17 characters; an id of zeros prints "0".
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(number));
    return text;
}
