/*
 * Builds the reply bytes for one 12-byte request, choosing the path by the function code in byte
 * 7. Reads take their values from the caller's identity or the register map; writes go to the map
 * and are echoed. A refusal on either path ends in an exception reply. Along with the reply goes
 * the write that was stored, if there was one, so the caller can report it.
 */
#include "ModbusResponder.h"

namespace {

constexpr std::uint8_t FUNCTION_READ_HOLDING = 3;
constexpr std::uint8_t FUNCTION_WRITE_SINGLE = 6;
constexpr std::uint8_t EXCEPTION_FLAG = 0x80;
constexpr std::uint8_t ILLEGAL_FUNCTION = 0x01;
constexpr std::uint8_t ILLEGAL_DATA_ADDRESS = 0x02;
constexpr std::uint8_t ILLEGAL_DATA_VALUE = 0x03;
constexpr std::uint8_t NOT_IN_REMOTE_MODE = 0xF0;
constexpr std::uint16_t IDENTITY_FIRST_REGISTER = 0x0011;
constexpr std::uint16_t IDENTITY_REGISTER_COUNT = 8;
constexpr std::uint16_t MAX_READ_COUNT = 125;

// Modbus words come high byte first: 0x01 0x2C is 300.
std::uint16_t Word(const ModbusRequest& request, std::size_t offset) {
    return static_cast<std::uint16_t>((request[offset] << 8) | request[offset + 1]);
}

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

// Transaction id and unit echoed, protocol 0, length covering unit and PDU.
std::vector<std::uint8_t> Header(const ModbusRequest& request, std::size_t pduSize) {
    std::vector<std::uint8_t> reply{request[0], request[1], 0, 0};
    // The extra one is the unit byte: an exception has a 2-byte PDU and so a length of 3.
    AppendWord(reply, static_cast<std::uint16_t>(pduSize + 1));
    reply.push_back(request[6]);
    return reply;
}

ModbusAnswer Exception(const ModbusRequest& request, std::uint8_t code) {
    std::vector<std::uint8_t> reply = Header(request, 2);
    // The top bit marks the failure: a refused read, function 3, answers with 0x83.
    reply.push_back(static_cast<std::uint8_t>(request[7] | EXCEPTION_FLAG));
    reply.push_back(code);
    return {reply, std::nullopt};
}

} // namespace

ModbusResponder::ModbusResponder(RegisterMap& registers, ResponderSettings settings)
    : registers_(registers), settings_(settings) {}

ModbusAnswer ModbusResponder::Answer(const ModbusRequest& request, const PcsIdentity& identity) {
    switch (request[7]) {
    case FUNCTION_READ_HOLDING:
        return AnswerRead(request, identity);
    case FUNCTION_WRITE_SINGLE:
        return AnswerWrite(request);
    default:
        return Exception(request, ILLEGAL_FUNCTION);
    }
}

ModbusAnswer ModbusResponder::AnswerRead(const ModbusRequest& request,
                                         const PcsIdentity& identity) const {
    const std::uint16_t first = Word(request, 8);
    const std::uint16_t count = Word(request, 10);
    // The upper limit also keeps the byte count below within its single byte: 125 registers make
    // 250.
    if (count == 0 || count > MAX_READ_COUNT) {
        return Exception(request, ILLEGAL_DATA_VALUE);
    }
    std::vector<std::uint8_t> reply = Header(request, 2 + 2 * std::size_t{count});
    reply.push_back(FUNCTION_READ_HOLDING);
    reply.push_back(static_cast<std::uint8_t>(2 * count));
    // The address is counted in 32 bits so that reading 2 registers from 0xFFFF reaches 0x10000
    // and is refused, where 16 bits would wrap round to register 0.
    for (std::uint32_t address = first; address < std::uint32_t{first} + count; ++address) {
        const auto value = address > 0xFFFF
                               ? std::nullopt
                               : ReadRegister(static_cast<std::uint16_t>(address), identity);
        if (!value) {
            // One missing register refuses the whole read; the values gathered so far are thrown
            // away with the reply.
            return Exception(request, ILLEGAL_DATA_ADDRESS);
        }
        AppendWord(reply, *value);
    }
    return {reply, std::nullopt};
}

ModbusAnswer ModbusResponder::AnswerWrite(const ModbusRequest& request) {
    // This comes before the address and value are looked at, so outside remote mode even a write
    // to an unknown register gets this code.
    if (!settings_.remoteMode) {
        return Exception(request, NOT_IN_REMOTE_MODE);
    }
    const RegisterWrite write{Word(request, 8), Word(request, 10)};
    // For a wrong echo the write is only checked, so a bad address or value still gets its
    // exception while the map stays unchanged.
    const WriteCheck check = settings_.wrongEcho ? registers_.Check(write.address, write.value)
                                                 : registers_.Write(write.address, write.value);
    if (check == WriteCheck::NoSuchRegister) {
        return Exception(request, ILLEGAL_DATA_ADDRESS);
    }
    if (check == WriteCheck::OutOfRange) {
        return Exception(request, ILLEGAL_DATA_VALUE);
    }
    std::vector<std::uint8_t> echo(request.begin(), request.end());
    if (!settings_.wrongEcho) {
        return {echo, write};
    }
    // The cast makes 65535 wrap to 0. Nothing was stored, so the answer carries no write.
    const auto wrongValue = static_cast<std::uint16_t>(write.value + 1);
    echo[10] = static_cast<std::uint8_t>(wrongValue >> 8);
    echo[11] = static_cast<std::uint8_t>(wrongValue & 0xFF);
    return {echo, std::nullopt};
}

std::optional<std::uint16_t> ModbusResponder::ReadRegister(std::uint16_t address,
                                                           const PcsIdentity& identity) const {
    // An int lets addresses below the block go negative: 0x10 gives -1 and is read from the
    // register map.
    const int offset = address - IDENTITY_FIRST_REGISTER;
    if (offset < 0 || offset >= IDENTITY_REGISTER_COUNT) {
        return registers_.Read(address);
    }
    const auto byteIndex = static_cast<std::size_t>(2 * offset);
    // Offsets 0 to 2 hold the six identity bytes, offsets 3 to 7 read as 0. Register 0x12 is
    // offset 1 and returns bytes 2 and 3.
    if (byteIndex >= identity.size()) {
        return std::uint16_t{0};
    }
    return static_cast<std::uint16_t>((identity[byteIndex] << 8) | identity[byteIndex + 1]);
}
