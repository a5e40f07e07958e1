#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct PcsSimExit {
    std::optional<int> status; // missing when pcs-sim had to be killed after the timeout
    std::string output;        // standard output and standard error together
};

// Runs pcs-sim to its end, for arguments that make it end by itself (bad ones, --help,
// a short --lifetime).
PcsSimExit RunPcsSimUntilExit(const std::vector<std::string>& arguments,
                              std::chrono::milliseconds timeout);
