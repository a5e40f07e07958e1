#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct InboundPiece {
    enum class Kind { ModbusRequest, AccessMessage };
    Kind kind;
    std::vector<std::uint8_t> bytes;
};

// Cuts what arrives on a port-502 connection into 12-byte Modbus requests and access messages.
// A Modbus request starts with a header of protocol id 0 and length 6 and may be split over reads
// or share a read with others; anything else is an access message, taken from one read.
class InboundFramer {
public:
    std::vector<InboundPiece> Feed(std::span<const std::uint8_t> received);

private:
    enum class Shape { ModbusHeader, PossibleHeaderStart, NotModbus };
    Shape ShapeOfPending() const;

    std::vector<std::uint8_t> pending_;
};
