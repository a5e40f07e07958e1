#pragma once

#include "FirmwareReadPolicy.h"
#include "RegisterMap.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What a PCS does once it has received a whole firmware: after `delay` it restarts, its Modbus
// port closed, and comes back after `down`, or never when `down` is missing.
struct RestartPlan {
    std::chrono::milliseconds delay{0};
    std::optional<std::chrono::milliseconds> down;
};

enum class FaultMode { None, Silent, CloseOnRequest, WrongEcho, Refuse, Garbage, Late, Split };

struct SimOptions {
    std::uint32_t address = 0;
    std::uint16_t port = 502;
    bool allowNonLoopback = false;
    std::string identity = "MVQ417";
    std::map<std::uint32_t, std::string> identityForSource;
    bool remoteMode = true;
    std::vector<RegisterRange> registers;
    std::optional<std::string> registersFile;
    std::optional<std::string> accessCode;
    std::uint16_t updatePort = 6000;
    bool connectBack = true;
    bool connectTwice = false;
    std::optional<std::string> keepFirmware;
    bool discardFirmware = false;             // count the stream without hashing or keeping it
    std::optional<std::uint64_t> reportEvery; // report the count at each multiple, not when idle
    std::vector<std::vector<std::uint8_t>> statusMessages;
    FaultMode fault = FaultMode::None;
    std::uint64_t faultFrom = 0;           // requests answered normally before the fault applies
    std::uint64_t faultTimes = UINT64_MAX; // requests that meet the fault, from faultFrom on
    // A late reply comes this long after its request; a split one pauses this long after
    // its header.
    std::chrono::milliseconds faultDelay{3500};
    std::size_t garbageSize = 12;
    std::optional<std::vector<std::uint8_t>> garbageBytes; // instead of random bytes
    std::uint64_t statusFlood = 0; // bytes of text streamed on each firmware connection
    ReadLimits readLimits;
    std::optional<int>
        receiveBuffer; // SO_RCVBUF of each firmware connection, set before connecting
    std::optional<RestartPlan> restartAfterFirmware; // missing: the PCS never restarts
    // The whole firmware is this many bytes; without it a firmware is whole when the tool
    // closes the connection after sending something.
    std::optional<std::uint64_t> firmwareSize;
    bool dumpRegisters = false;
    std::chrono::milliseconds lifetime{600'000};
};
