/*
 * Splits a message at a fixed offset into code and address text and judges the two parts
 * separately. A wrong code therefore still leaves the address filled in for the caller, and
 * Accepted() asks for both.
 */
#include "AccessCheck.h"

#include "Ipv4Text.h"

#include <algorithm>

namespace {

constexpr std::size_t CODE_LENGTH = 9;
constexpr std::size_t MIN_ADDRESS_LENGTH = 7;
constexpr std::size_t MAX_ADDRESS_LENGTH = 15;

} // namespace

AccessVerdict JudgeAccessMessage(std::span<const std::uint8_t> message,
                                 const std::optional<std::string>& expectedCode) {
    AccessVerdict verdict;
    // Nine bytes or fewer leave no room for an address, so the default verdict, which is not
    // accepted, is returned.
    if (message.size() <= CODE_LENGTH) {
        return verdict;
    }
    const auto code = message.first(CODE_LENGTH);
    // The size test comes first because std::equal reads nine characters of the expected code
    // without checking its end.
    verdict.codeMatches =
        expectedCode && expectedCode->size() == CODE_LENGTH &&
        std::equal(code.begin(), code.end(), expectedCode->begin(),
                   [](std::uint8_t byte, char c) { return byte == static_cast<std::uint8_t>(c); });
    const auto addressBytes = message.subspan(CODE_LENGTH);
    verdict.addressText.assign(addressBytes.begin(), addressBytes.end());
    if (addressBytes.size() >= MIN_ADDRESS_LENGTH && addressBytes.size() <= MAX_ADDRESS_LENGTH) {
        verdict.address = ParseIpv4(verdict.addressText);
    }
    return verdict;
}
