/*
 * Steps from Up to Due to Down and back, driven by the times passed in; next_ is empty while no
 * step is pending.
 */
#include "RestartSchedule.h"

bool RestartSchedule::FirmwareReceived(Clock::time_point now) {
    if (!plan_ || state_ != State::Up) {
        return false;
    }
    state_ = State::Due;
    next_ = now + plan_->delay;
    return true;
}

RestartSchedule::Step RestartSchedule::Advance(Clock::time_point now) {
    if (!next_ || now < *next_) {
        return Step::None;
    }
    if (state_ == State::Due) {
        state_ = State::Down;
        // Counted from the actual moment of going down: due at 500 ms but handled at 510, a down
        // time of 2000 ms ends at 2510.
        next_ = plan_->down ? std::optional(now + *plan_->down) : std::nullopt;
        return Step::GoDown;
    }
    state_ = State::Up;
    next_.reset();
    return Step::ComeBack;
}

void RestartSchedule::StayDown() {
    state_ = State::Down;
    next_.reset();
}

std::optional<RestartSchedule::Clock::time_point> RestartSchedule::NextDeadline() const {
    return next_;
}
