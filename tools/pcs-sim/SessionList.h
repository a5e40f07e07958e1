#pragma once

#include "Session.h"

#include <memory>
#include <poll.h>
#include <span>
#include <vector>

// Sessions of one kind: the live ones the poll loop serves, and the ones started during a round,
// which join at its end so that the poll results of the round still line up.
class SessionList {
public:
    using Clock = Session::Clock;

    std::size_t Size() const { return live_.size() + started_.size(); }
    void Start(std::unique_ptr<Session> session) { started_.push_back(std::move(session)); }
    // Adds one poll entry a live session and remembers how many it added.
    void AddPolled(std::vector<pollfd>& polled, Clock::time_point now);
    // Serves the live sessions with the entries AddPolled added; returns how many it used.
    std::size_t Serve(std::span<const pollfd> ready, Clock::time_point now);
    std::optional<Clock::time_point> NextDeadline(Clock::time_point now) const;
    void Shutdown();
    void Drop();
    // Removes the finished sessions and lets the started ones join; returns how many ended.
    std::size_t EndRound();

private:
    std::vector<std::unique_ptr<Session>> live_;
    std::vector<std::unique_ptr<Session>> started_;
    std::size_t polled_ = 0;
};
