// What a PCS did after it took its whole firmware: went away to restart and came back with
// the expected model, or not.
#pragma once

#include <chrono>
#include <cstdint>

enum class ComebackEnding {
    Back,          // stopped answering, then answered with the expected model
    NeverWentAway, // answered the whole time
    NotBackInTime, // stopped answering and did not answer again in time
};

struct ComebackOutcome {
    std::uint32_t pcs = 0; // network order
    ComebackEnding ending = ComebackEnding::NotBackInTime;
    std::chrono::milliseconds took{0}; // from the start of the watch
};
