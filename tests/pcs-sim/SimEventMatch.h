#pragma once

#include "PcsSimEvent.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

inline constexpr auto EVENT_TIMEOUT = std::chrono::seconds(3);
// How long a test waits to see that something does NOT happen.
inline constexpr auto QUIET_PERIOD = std::chrono::milliseconds(400);

// Matches an event by name and one field.
inline std::function<bool(const PcsSimEvent&)>
EventWith(const std::string& name, const std::string& key, const std::string& value) {
    return [=](const PcsSimEvent& event) {
        return event.Get("event") == name && event.Get(key) == value;
    };
}

// pcs-sim arguments on `address` with a lifetime that ends a forgotten simulator by itself.
inline std::vector<std::string> SimArguments(const std::string& address,
                                             std::vector<std::string> options) {
    std::vector<std::string> arguments = {"--address", address, "--lifetime", "60"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}
