/*
 * Turns an access code into a salted PBKDF2-SHA256 record, writes that record as text, reads such
 * text back and checks a typed code against it. Making and formatting are the way into storage;
 * parsing and matching are the way out, and matching repeats the derivation with the salt, count
 * and hash length that the record itself carries. Nothing is kept between calls. The form check
 * stands apart: neither making nor matching calls it, so a caller that needs it asks first.
 */
#include "access/AccessCodeRecord.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kIterations = 600000; // new records; a stored record keeps its own count
constexpr std::size_t kSaltLength = 16;
constexpr std::size_t kLongestSalt = 64; // a longer one is damage, and costs every try
constexpr int kHashLength = 32;
constexpr int kMostIterations = 10000000; // a record that asks for more is not ours

std::string HexText(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// Empty or odd-length text gives no value. from_chars stops quietly at the first character that is
// not a hex digit, so the end pointer is tested as well as the error: "4g" reads as 4 but ends one
// character early and is refused.
std::optional<Bytes> BytesFromHex(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes;
    for (std::size_t index = 0; index < text.size(); index += 2) {
        std::uint8_t byte = 0;
        const auto [next, error] = std::from_chars(&text[index], &text[index] + 2, byte, 16);
        if (error != std::errc() || next != &text[index] + 2)
            return std::nullopt;
        bytes.push_back(byte);
    }
    return bytes;
}

// Splits off the text before the next '$'.
std::string_view NextField(std::string_view& rest) {
    const std::size_t dollar = rest.find('$');
    // With no '$' left, find gives npos, so the field takes all the remaining text and the rest
    // becomes empty. The last field, the hash, is read this way.
    const std::string_view field = rest.substr(0, dollar);
    rest = dollar == std::string_view::npos ? std::string_view() : rest.substr(dollar + 1);
    return field;
}

bool ConstantTimeEquals(const Bytes& left, const Bytes& right) {
    if (left.size() != right.size())
        return false;
    // Differences are gathered over the whole length instead of returning at the first one, so the
    // time taken does not tell how many leading bytes agree.
    std::uint8_t difference = 0;
    for (std::size_t index = 0; index < left.size(); ++index)
        difference |= static_cast<std::uint8_t>(left[index] ^ right[index]);
    return difference == 0;
}

} // namespace

bool IsWellFormedAccessCode(std::string_view code) {
    // The lower bound leaves out the space and control characters, the upper one DEL; bytes from
    // 0x80 up fail one or the other, whether char is signed or not.
    return code.size() == kAccessCodeLength &&
           std::all_of(code.begin(), code.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

AccessCodeRecord MakeAccessCodeRecord(std::string_view code) {
    AccessCodeRecord record{kIterations, RandomBytes(kSaltLength), {}};
    // The salt and count must be in the record before this call, which reads them from there just
    // as matching does later.
    record.hash = DerivePbkdf2Sha256(code, record.salt, record.iterations, kHashLength);
    return record;
}

std::string FormatAccessCodeRecord(const AccessCodeRecord& record) {
    return std::string(kScheme) + '$' + std::to_string(record.iterations) + '$' +
           HexText(record.salt) + '$' + HexText(record.hash);
}

std::optional<AccessCodeRecord> ParseAccessCodeRecord(std::string_view text) {
    constexpr std::ptrdiff_t kSeparators = 3;
    // The count must see the whole text, so it stands before NextField, which shortens it. Three
    // separators make exactly four fields.
    if (std::count(text.begin(), text.end(), '$') != kSeparators || NextField(text) != kScheme)
        return std::nullopt;
    const std::string_view iterationsText = NextField(text);
    int iterations = 0;
    const auto [end, error] = std::from_chars(
        iterationsText.data(), iterationsText.data() + iterationsText.size(), iterations);
    // The end test refuses trailing characters, as in "100000x", and an empty field fails with an
    // error.
    if (error != std::errc() || end != iterationsText.data() + iterationsText.size() ||
        iterations < 1 || iterations > kMostIterations)
        return std::nullopt;
    const std::string_view saltText = NextField(text);
    // Two hex digits make a byte, so the limit is 128 characters, tested before any decoding.
    if (saltText.size() > 2 * kLongestSalt)
        return std::nullopt;
    std::optional<Bytes> salt = BytesFromHex(saltText);
    std::optional<Bytes> hash = BytesFromHex(NextField(text));
    if (!salt || !hash || hash->size() != kHashLength)
        return std::nullopt;
    return AccessCodeRecord{iterations, std::move(*salt), std::move(*hash)};
}

bool MatchesAccessCode(std::string_view typed, const AccessCodeRecord& record) {
    const Bytes derived = DerivePbkdf2Sha256(typed, record.salt, record.iterations,
                                             static_cast<int>(record.hash.size()));
    // The length is tested after the derivation, so a typed text of the wrong length costs the
    // same work as any other.
    return ConstantTimeEquals(derived, record.hash) && typed.size() == kAccessCodeLength;
}
