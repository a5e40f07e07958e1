/*
 * Takes the sessions of one kind through a poll round: AddPolled, then Serve, then EndRound.
 * Position i of live_ must match entry i of the poll results, so live_ changes in EndRound alone
 * and new sessions wait in started_ until then.
 */
#include "SessionList.h"

#include <algorithm>
#include <iterator>

void SessionList::AddPolled(std::vector<pollfd>& polled, Clock::time_point now) {
    for (const auto& session : live_) {
        polled.push_back({session->Fd(), session->PollEvents(now), 0});
    }
    polled_ = live_.size();
}

std::size_t SessionList::Serve(std::span<const pollfd> ready, Clock::time_point now) {
    // The span may go on with entries of other lists; polled_ keeps the loop to this list's own.
    for (std::size_t i = 0; i < polled_; ++i) {
        Session& session = *live_[i];
        // A session a restart has dropped earlier in the round has nothing more to do.
        if (session.Finished()) {
            continue;
        }
        if (ready[i].revents != 0) {
            session.OnReady(ready[i].revents, now);
        }
        // Runs without a poll event too, and also right after an OnReady that finished the
        // session.
        session.OnTick(now);
    }
    return polled_;
}

std::optional<Session::Clock::time_point> SessionList::NextDeadline(Clock::time_point now) const {
    std::optional<Clock::time_point> next;
    for (const auto& session : live_) {
        if (const auto deadline = session->NextDeadline(now)) {
            next = next ? std::min(*next, *deadline) : *deadline;
        }
    }
    return next;
}

void SessionList::Shutdown() {
    for (const auto& session : live_) {
        session->Shutdown();
    }
    for (const auto& session : started_) {
        session->Shutdown();
    }
}

void SessionList::Drop() {
    for (const auto& session : live_) {
        session->Drop();
    }
    for (const auto& session : started_) {
        session->Drop();
    }
}

std::size_t SessionList::EndRound() {
    // Removal comes before the join, so a started session that is already finished stays until the
    // end of the next round.
    const std::size_t ended =
        std::erase_if(live_, [](const auto& session) { return session->Finished(); });
    std::move(started_.begin(), started_.end(), std::back_inserter(live_));
    started_.clear();
    polled_ = 0;
    return ended;
}
