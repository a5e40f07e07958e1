#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

struct ReadLimits {
    std::optional<std::uint64_t> dropAfter;      // close the connection after this many bytes
    std::optional<std::uint64_t> bytesPerSecond; // read slowly, in small bites
    std::optional<std::uint64_t> pauseAfter;     // stop reading once at this many bytes ...
    std::chrono::milliseconds pause{0};          // ... for this long, then read at full speed
};

// Decides how much of the firmware stream may be read at a given moment.
class FirmwareReadPolicy {
public:
    using Clock = std::chrono::steady_clock;

    FirmwareReadPolicy(const ReadLimits& limits, Clock::time_point start);

    // Bytes that may be read now; 0 means wait until ResumeAt() or drop the connection.
    std::size_t Allowance(Clock::time_point now) const;
    Clock::time_point ResumeAt() const { return resumeAt_; }
    void Consumed(std::size_t bytes, Clock::time_point now);
    bool DropReached() const;

private:
    std::size_t BiteSize() const;

    ReadLimits limits_;
    std::uint64_t received_ = 0;
    bool paused_ = false;
    Clock::time_point resumeAt_;
};
