/*
 * Checks what CheckIdentityReply promises whenever it returns an identity: enough bytes arrived,
 * the header matched, and the identity equals the data bytes in the reply. A refusal passes
 * without further checks. Each input is tried at no more than the full reply size, and longer
 * input again as a whole.
 */
#include "ExactCopy.h"
#include "FuzzRequire.h"
#include "frames/ModbusFrames.h"

#include <algorithm>

namespace {

// Where the read-holding-registers reply keeps its header fields and data.
constexpr std::size_t UNIT_OFFSET = 6;
constexpr std::size_t FUNCTION_OFFSET = 7;
constexpr std::size_t BYTE_COUNT_OFFSET = 8;
constexpr std::size_t DATA_OFFSET = 9;

// Indexes up to byte 8 without a length check, so it may only be called after the size has been
// shown to be at least 15.
bool HeaderMatches(std::span<const std::uint8_t> reply) {
    return reply[UNIT_OFFSET] == PCS_UNIT_ID &&
           reply[FUNCTION_OFFSET] == MODBUS_FC_READ_HOLDING_REGISTERS &&
           reply[BYTE_COUNT_OFFSET] == 2 * IDENTITY_REGISTER_COUNT;
}

void CheckDelivered(std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint8_t> delivered = ExactCopy(bytes);
    const std::optional<PcsIdentity> identity = CheckIdentityReply(delivered);
    if (!identity) {
        return;
    }
    FuzzRequire(delivered.size() >= DATA_OFFSET + identity->size(),
                "an identity is returned only when all six bytes arrived");
    FuzzRequire(HeaderMatches(delivered), "an identity is returned only under a matching header");
    FuzzRequire(std::equal(identity->begin(), identity->end(), delivered.begin() + DATA_OFFSET),
                "the identity is the first six data bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    // One receive delivers at most a full reply; longer input checks nothing is read past it.
    CheckDelivered(input.first(std::min(size, IDENTITY_REPLY_SIZE)));
    // A 40-byte input is checked twice, as its first 25 bytes and in full; one of 25 bytes or
    // fewer is checked once.
    if (size > IDENTITY_REPLY_SIZE) {
        CheckDelivered(input);
    }
    return 0;
}
