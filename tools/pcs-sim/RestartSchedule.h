#pragma once

#include "SimOptions.h"

#include <chrono>
#include <optional>

// When a simulated PCS restarts after a whole firmware and when it comes back: the timing alone,
// without sockets. A firmware that arrives while a restart is under way starts none.
class RestartSchedule {
public:
    using Clock = std::chrono::steady_clock;
    enum class Step { None, GoDown, ComeBack };

    explicit RestartSchedule(std::optional<RestartPlan> plan) : plan_(plan) {}

    // A whole firmware has arrived; true when that starts a restart.
    bool FirmwareReceived(Clock::time_point now);
    // The step due at `now`, if any; the schedule moves past it.
    Step Advance(Clock::time_point now);
    // The PCS could not come back: it stays down.
    void StayDown();
    std::optional<Clock::time_point> NextDeadline() const;
    bool IsDown() const { return state_ == State::Down; }

private:
    enum class State { Up, Due, Down };

    std::optional<RestartPlan> plan_;
    State state_ = State::Up;
    std::optional<Clock::time_point> next_; // when Due: going down; when Down: coming back
};
