/*
 * Takes a value from the first four input bytes and treats the rest as the reply to writing it.
 * One check demands that a confirmed reply is an exact echo of a value the register can hold; the
 * other builds the true echo and demands that it confirms. Together they catch both false
 * confirmations and missed ones.
 */
#include "ExactCopy.h"
#include "FuzzRequire.h"
#include "frames/ModbusFrames.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t VALUE_BYTES = 4;
// Fits in 16 bits, so the value alone decides whether an exact echo may confirm.
constexpr std::int32_t ANY_REGISTER = 0x1234;

std::int32_t ValueFrom(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < VALUE_BYTES; ++index) {
        // The lowest byte comes first: 01 00 00 00 gives 1, and 00 00 01 00 gives 65536, one more
        // than a register holds.
        value |= std::uint32_t{bytes[index]} << (8 * index);
    }
    return static_cast<std::int32_t>(value);
}

bool FitsRegister(std::int32_t value) {
    return value >= 0 && value <= std::numeric_limits<std::uint16_t>::max();
}

void CheckDelivered(std::span<const std::uint8_t> bytes, std::int32_t value) {
    const std::vector<std::uint8_t> delivered = ExactCopy(bytes);
    if (CheckWriteReply(delivered, ANY_REGISTER, value) != WriteOutcome::Confirmed) {
        return;
    }
    const ModbusRequest request = BuildWriteRequest(ANY_REGISTER, value);
    FuzzRequire(std::ranges::equal(delivered, request),
                "a reply is confirmed only when it echoes the request exactly");
    FuzzRequire(FitsRegister(value), "a value the register cannot hold is never confirmed");
}

// The PCS answers a successful write by echoing the request.
void CheckEchoConfirms(std::int32_t value) {
    // 65536 goes out as 0 in its low 16 bits, so its echo would match the request and still must
    // not confirm.
    if (!FitsRegister(value)) {
        return;
    }
    const ModbusRequest echo = BuildWriteRequest(ANY_REGISTER, value);
    FuzzRequire(CheckWriteReply(echo, ANY_REGISTER, value) == WriteOutcome::Confirmed,
                "an echoed write request confirms every value a register holds");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < VALUE_BYTES) {
        return 0;
    }
    const std::span<const std::uint8_t> input(data, size);
    const std::int32_t value = ValueFrom(input);
    const std::span<const std::uint8_t> reply = input.subspan(VALUE_BYTES);
    CheckDelivered(reply, value);
    CheckEchoConfirms(value);
    return 0;
}
