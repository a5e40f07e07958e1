// What one run of the command line was asked to do, once its arguments are checked.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class CliCommand { Check, Write, Update, Help, Version };

struct CliRequest {
    CliCommand command = CliCommand::Help;
    bool json = false;
    std::vector<std::uint32_t> pcs; // network order, in the order given
    std::string file;               // the register list or the firmware
    std::optional<std::uint32_t> serverAddress;
    std::chrono::seconds wait{60};
    std::optional<std::chrono::milliseconds> timeout;      // every Modbus wait, when given
    std::optional<std::chrono::milliseconds> stallTimeout; // else the StallSeconds setting
};
