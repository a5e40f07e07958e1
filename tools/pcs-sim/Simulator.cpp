/*
 * Serves every PCS of the site from one loop: each round gathers their poll entries, waits until
 * the nearest deadline, then hands the results back to them. The loop ends with the lifetime or on
 * a stop signal, and each PCS is then shut down.
 */
#include "Simulator.h"

#include <algorithm>
#include <poll.h>

Simulator::Simulator(std::chrono::milliseconds lifetime)
    : random_(std::random_device{}()), end_(Clock::now() + lifetime) {}

// The PCS keeps a reference to the options, so they must outlive it.
void Simulator::AddPcs(const SimOptions& options, RegisterMap registers, EventLog log) {
    pcs_.push_back(std::make_unique<SimulatedPcs>(options, std::move(registers), std::move(log),
                                                  random_, counts_));
}

void Simulator::Run() {
    for (const auto& pcs : pcs_) {
        pcs->AnnounceListening();
    }
    for (auto now = Clock::now(); now < end_ && ServeOnce(now); now = Clock::now()) {
    }
    for (const auto& pcs : pcs_) {
        pcs->Shutdown();
    }
}

// One poll round; false once a stop signal arrived.
bool Simulator::ServeOnce(Clock::time_point now) {
    std::vector<pollfd> polled = {{stopSignals_.ReadFd(), POLLIN, 0}};
    for (const auto& pcs : pcs_) {
        pcs->AddPolled(polled, now);
    }
    ::poll(polled.data(), polled.size(), PollTimeoutMs(now));
    now = Clock::now();
    if (polled[0].revents != 0) {
        return false;
    }
    std::span<const pollfd> ready = std::span(polled).subspan(1);
    for (const auto& pcs : pcs_) {
        // Each PCS takes its entries off the front, so this order must match the AddPolled loop.
        ready = ready.subspan(pcs->Serve(ready, now));
    }
    return true;
}

int Simulator::PollTimeoutMs(Clock::time_point now) const {
    Clock::time_point wake = end_;
    for (const auto& pcs : pcs_) {
        if (const auto deadline = pcs->NextDeadline(now)) {
            wake = std::min(wake, *deadline);
        }
    }
    // Rounded up, so 0.4 ms left waits 1 ms instead of spinning at 0. A past deadline gives 0,
    // since poll takes a negative timeout as endless.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    return static_cast<int>(std::max<std::int64_t>(0, wait.count()));
}
