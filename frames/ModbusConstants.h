#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::uint16_t MODBUS_TCP_PORT = 502;
inline constexpr std::uint8_t PCS_UNIT_ID = 1;

// The identity block: eight holding registers whose first six bytes name the PCS model.
inline constexpr std::uint16_t IDENTITY_FIRST_REGISTER = 0x0011;
inline constexpr std::uint16_t IDENTITY_REGISTER_COUNT = 8;

inline constexpr std::uint8_t MODBUS_FC_READ_HOLDING_REGISTERS = 3;
inline constexpr std::uint8_t MODBUS_FC_WRITE_SINGLE_REGISTER = 6;

inline constexpr std::size_t MODBUS_REQUEST_SIZE = 12;
inline constexpr std::size_t IDENTITY_REPLY_SIZE = 25;
inline constexpr std::size_t WRITE_REPLY_SIZE = 12;

inline constexpr std::uint8_t MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS = 0x02;
inline constexpr std::uint8_t MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE = 0x03;
// Sent by the PCS when its local panel is not switched to remote operation.
inline constexpr std::uint8_t PCS_EXCEPTION_NOT_REMOTE = 0xF0;

inline constexpr std::string_view PCS_MODEL_IDENTITY = "MVQ417";
inline constexpr std::size_t ACCESS_CODE_LENGTH = 9;
