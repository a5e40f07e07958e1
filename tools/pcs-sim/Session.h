#pragma once

#include <chrono>
#include <optional>

// One connection the poll loop of the simulator serves.
class Session {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Session() = default;
    virtual int Fd() const = 0;
    virtual short PollEvents(Clock::time_point now) const = 0;
    virtual void OnReady(short readyEvents, Clock::time_point now) = 0;
    // The next moment OnTick has something to do, if any.
    virtual std::optional<Clock::time_point> NextDeadline(Clock::time_point) const {
        return std::nullopt;
    }
    virtual void OnTick(Clock::time_point) {}
    // The simulator is ending: close and report.
    virtual void Shutdown() = 0;
    // The PCS is restarting: end the connection at once, with a reset where it is open, and
    // report.
    virtual void Drop() = 0;
    virtual bool Finished() const = 0;
};
