// The register list file, read and checked whole before the first write: a line that is
// not a number or a number a register cannot hold stops the run before anything is sent.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "platform/File.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct RegisterPair {
    std::int32_t address = 0;
    std::int32_t value = 0;
    std::string addressLine; // as read, for a refusal that names it
    int addressLineNumber = 0;
};

using RegisterList = std::vector<RegisterPair>;

// The pairs in file order, or how reading or checking them failed (never Complete).
std::variant<RegisterList, BatchRunOutcome> LoadRegisterList(const std::string& path);
std::variant<RegisterList, BatchRunOutcome> ReadRegisterList(CStdioFile& list);
