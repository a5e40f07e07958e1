#pragma once

#include "frames/ModbusConstants.h"
#include "frames/WriteOutcome.h"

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

// `delivered` is one whole reply to the write of `value` into `address`. Only an exact echo
// of the request confirms; a well-formed exception reply to it names the refusal; anything
// else, a cut-off, padded or foreign reply among them, has failed.
WriteOutcome CheckWriteReply(std::span<const std::uint8_t> delivered, std::int32_t address,
                             std::int32_t value);
