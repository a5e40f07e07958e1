#pragma once

#include "modbus/ModbusConstants.h"
#include "modbus/WriteOutcome.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

using ModbusRequest = std::array<std::uint8_t, MODBUS_REQUEST_SIZE>;
using PcsIdentity = std::array<std::uint8_t, 6>;

// Reads the identity block from the PCS.
ModbusRequest BuildIdentityRequest();

// `delivered` holds exactly the bytes one receive delivered; the identity is returned
// only when the reply header matches and all six identity bytes arrived.
std::optional<PcsIdentity> CheckIdentityReply(std::span<const std::uint8_t> delivered);

// Only the low 16 bits of address and value go on the wire; callers check ranges.
ModbusRequest BuildWriteRequest(std::int32_t address, std::int32_t value);

// `delivered` holds exactly the bytes one receive delivered; `value` is the value written.
WriteOutcome CheckWriteReply(std::span<const std::uint8_t> delivered, std::int32_t value);
