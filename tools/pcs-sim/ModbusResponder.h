/*
 * Declares the responder with the fixed-size request it takes and the answer it gives back.
 */
#pragma once

#include "IdentityBook.h"
#include "RegisterMap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr std::size_t MODBUS_REQUEST_SIZE = 12;
using ModbusRequest = std::array<std::uint8_t, MODBUS_REQUEST_SIZE>;

struct RegisterWrite {
    std::uint16_t address = 0;
    std::uint16_t value = 0;
};

struct ModbusAnswer {
    std::vector<std::uint8_t> reply;
    // Set only when the register map took the write; empty for reads, exceptions and wrong echoes.
    std::optional<RegisterWrite> stored;
};

struct ResponderSettings {
    bool remoteMode = true;
    bool wrongEcho = false; // echo writes with value+1 and store nothing
};

// Answers one Modbus TCP request as the PCS does: identity registers, parameter writes, exceptions.
class ModbusResponder {
public:
    ModbusResponder(RegisterMap& registers, ResponderSettings settings);
    ModbusAnswer Answer(const ModbusRequest& request, const PcsIdentity& identity);

private:
    ModbusAnswer AnswerRead(const ModbusRequest& request, const PcsIdentity& identity) const;
    ModbusAnswer AnswerWrite(const ModbusRequest& request);
    std::optional<std::uint16_t> ReadRegister(std::uint16_t address,
                                              const PcsIdentity& identity) const;

    // Held by reference: the map must outlive the responder, and writes change the caller's own
    // map.
    RegisterMap& registers_;
    // A copy, so changes to the caller's settings after construction have no effect here.
    ResponderSettings settings_;
};
