#include "frames/ModbusFrames.h"

#include <algorithm>

namespace {

// Bytes after the length field: unit id, function code and four data bytes.
constexpr std::uint16_t REQUEST_LENGTH_FIELD = 6;

constexpr std::size_t LENGTH_OFFSET = 4;
constexpr std::size_t UNIT_OFFSET = 6;
constexpr std::size_t FUNCTION_OFFSET = 7;
constexpr std::size_t BYTE_COUNT_OFFSET = 8;
constexpr std::size_t EXCEPTION_CODE_OFFSET = 8;
constexpr std::size_t FIRST_WORD_OFFSET = 8;
constexpr std::size_t SECOND_WORD_OFFSET = 10;
constexpr std::size_t IDENTITY_OFFSET = 9;
// Unit id, function code and exception code.
constexpr std::uint16_t EXCEPTION_LENGTH_FIELD = 3;
constexpr std::size_t EXCEPTION_REPLY_SIZE = 9;

constexpr std::uint8_t IDENTITY_BYTE_COUNT = 2 * IDENTITY_REGISTER_COUNT;
constexpr std::uint8_t EXCEPTION_FLAG = 0x80;

void PutWord(ModbusRequest& request, std::size_t offset, std::uint16_t word) {
    request[offset] = static_cast<std::uint8_t>(word >> 8);
    request[offset + 1] = static_cast<std::uint8_t>(word & 0xFF);
}

ModbusRequest BuildRequest(std::uint8_t function, std::uint16_t firstWord,
                           std::uint16_t secondWord) {
    // Transaction and protocol ids stay 0; only one request is ever outstanding, so the
    // transaction id is never counted up.
    ModbusRequest request{};
    PutWord(request, LENGTH_OFFSET, REQUEST_LENGTH_FIELD);
    request[UNIT_OFFSET] = PCS_UNIT_ID;
    request[FUNCTION_OFFSET] = function;
    PutWord(request, FIRST_WORD_OFFSET, firstWord);
    PutWord(request, SECOND_WORD_OFFSET, secondWord);
    return request;
}

WriteOutcome OutcomeOfExceptionCode(std::uint8_t exceptionCode) {
    switch (exceptionCode) {
    case PCS_EXCEPTION_NOT_REMOTE:
        return WriteOutcome::NotRemote;
    case MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS:
        return WriteOutcome::WrongRegister;
    case MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE:
        return WriteOutcome::DataRange;
    default:
        return WriteOutcome::Failed;
    }
}

bool FitsRegister(std::int32_t number) {
    return number >= 0 && number <= 0xFFFF;
}

// A well-formed exception reply to `request`: its transaction, protocol and unit, length 3,
// the request's function with the exception flag, and the code; nothing more or less.
bool IsExceptionReplyTo(std::span<const std::uint8_t> delivered, const ModbusRequest& request) {
    if (delivered.size() != EXCEPTION_REPLY_SIZE) {
        return false;
    }
    return std::equal(delivered.begin(), delivered.begin() + LENGTH_OFFSET, request.begin()) &&
           delivered[LENGTH_OFFSET] == 0 &&
           delivered[LENGTH_OFFSET + 1] == EXCEPTION_LENGTH_FIELD &&
           delivered[UNIT_OFFSET] == request[UNIT_OFFSET] &&
           delivered[FUNCTION_OFFSET] == (request[FUNCTION_OFFSET] | EXCEPTION_FLAG);
}

} // namespace

ModbusRequest BuildIdentityRequest() {
    return BuildRequest(MODBUS_FC_READ_HOLDING_REGISTERS, IDENTITY_FIRST_REGISTER,
                        IDENTITY_REGISTER_COUNT);
}

std::optional<PcsIdentity> CheckIdentityReply(std::span<const std::uint8_t> delivered) {
    PcsIdentity identity{};
    if (delivered.size() < IDENTITY_OFFSET + identity.size()) {
        return std::nullopt;
    }
    if (delivered[UNIT_OFFSET] != PCS_UNIT_ID ||
        delivered[FUNCTION_OFFSET] != MODBUS_FC_READ_HOLDING_REGISTERS ||
        delivered[BYTE_COUNT_OFFSET] != IDENTITY_BYTE_COUNT) {
        return std::nullopt;
    }
    std::copy_n(delivered.begin() + IDENTITY_OFFSET, identity.size(), identity.begin());
    return identity;
}

ModbusRequest BuildWriteRequest(std::int32_t address, std::int32_t value) {
    return BuildRequest(MODBUS_FC_WRITE_SINGLE_REGISTER, static_cast<std::uint16_t>(address),
                        static_cast<std::uint16_t>(value));
}

WriteOutcome CheckWriteReply(std::span<const std::uint8_t> delivered, std::int32_t address,
                             std::int32_t value) {
    const ModbusRequest request = BuildWriteRequest(address, value);
    if (std::ranges::equal(delivered, request)) {
        // Only 16 bits went out: a number the register cannot hold is never confirmed.
        return FitsRegister(address) && FitsRegister(value) ? WriteOutcome::Confirmed
                                                            : WriteOutcome::Failed;
    }
    if (IsExceptionReplyTo(delivered, request)) {
        return OutcomeOfExceptionCode(delivered[EXCEPTION_CODE_OFFSET]);
    }
    return WriteOutcome::Failed;
}
