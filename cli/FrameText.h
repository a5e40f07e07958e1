// A Modbus frame as --verbose shows it: "> 00 01 00 00 00 06 01 06 10 00 05 dc".
#pragma once

#include "modbus/FrameDirection.h"

#include <cstdint>
#include <span>
#include <string>

std::string FrameText(FrameDirection direction, std::span<const std::uint8_t> bytes);
