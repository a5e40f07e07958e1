/*
 * Runs the simulator as a child process and turns its output lines into events that tests can wait
 * for. A reader thread appends to the shared event list under the mutex and wakes the waiting
 * callers, who search the list under the same mutex. The constructor returns only after the
 * simulator reports that it listens. Stopping ends the child, gives its last output time to arrive
 * and then joins the reader.
 */
#include "PcsSimProcess.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr auto LISTENING_TIMEOUT = std::chrono::seconds(5);
constexpr auto TERMINATE_GRACE = std::chrono::seconds(5);
constexpr auto OUTPUT_DRAIN_TIMEOUT = std::chrono::seconds(2);
constexpr int READ_POLL_MS = 100;

} // namespace

PcsSimProcess::PcsSimProcess(std::vector<std::string> arguments)
    : child_(PCS_SIM_PATH, arguments), reader_([this] { ReadOutput(); }) {
    if (!WaitForEvent("listening", LISTENING_TIMEOUT)) {
        // A throwing constructor runs no destructor, so the reader is joined here; this also
        // gathers the last output for the message.
        Stop();
        throw std::runtime_error("pcs-sim did not start listening; it printed:\n" + AllOutput());
    }
}

PcsSimProcess::~PcsSimProcess() {
    Stop();
}

std::optional<PcsSimEvent>
PcsSimProcess::WaitForEvent(const std::function<bool(const PcsSimEvent&)>& match,
                            std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    // Starts at the first event, so one that arrived before the call counts too; later rounds test
    // only the new ones.
    std::size_t checked = 0;
    while (true) {
        for (; checked < events_.size(); ++checked) {
            if (match(events_[checked])) {
                return events_[checked];
            }
        }
        // Tested after the search, so events that came with the end of the output are still found.
        if (outputEnded_ || std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        eventArrived_.wait_until(lock, deadline);
    }
}

std::optional<PcsSimEvent> PcsSimProcess::WaitForEvent(const std::string& eventName,
                                                       std::chrono::milliseconds timeout) {
    return WaitForEvent(
        [&eventName](const PcsSimEvent& event) { return event.Get("event") == eventName; },
        timeout);
}

std::vector<PcsSimEvent> PcsSimProcess::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<PcsSimEvent> PcsSimProcess::EventsNamed(const std::string& eventName) const {
    std::vector<PcsSimEvent> named;
    for (PcsSimEvent& event : Events()) {
        if (event.Get("event") == eventName) {
            named.push_back(std::move(event));
        }
    }
    return named;
}

void PcsSimProcess::Stop() {
    // A second call, such as the destructor's after an explicit Stop, finds the thread joined and
    // does nothing.
    if (!reader_.joinable()) {
        return;
    }
    child_.TerminateAndWait(TERMINATE_GRACE);
    {
        std::unique_lock lock(mutex_);
        // Gives the reader time to reach the end of the output before it is told to quit, or the
        // last lines could be lost.
        eventArrived_.wait_for(lock, OUTPUT_DRAIN_TIMEOUT, [this] { return outputEnded_; });
    }
    stopReading_ = true;
    reader_.join();
}

std::optional<int> PcsSimProcess::ExitStatus() {
    return child_.WaitForExit(std::chrono::milliseconds(0));
}

void PcsSimProcess::ReadOutput() {
    std::string pending;
    std::array<char, 4096> buffer{};
    while (!stopReading_) {
        pollfd readable{child_.OutputFd(), POLLIN, 0};
        // The timeout lets the loop look at stopReading_ even when no output comes.
        if (::poll(&readable, 1, READ_POLL_MS) <= 0) {
            continue;
        }
        const ssize_t received = ::read(child_.OutputFd(), buffer.data(), buffer.size());
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            break;
        }
        pending.append(buffer.data(), static_cast<std::size_t>(received));
        AddLines(pending, false);
    }
    AddLines(pending, true);
}

void PcsSimProcess::AddLines(std::string& pending, bool outputEnded) {
    std::lock_guard lock(mutex_);
    // With a\nb pending, a becomes an event and b stays until its newline or the end arrives.
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        events_.push_back(ParsePcsSimEvent(pending.substr(0, end)));
        pending.erase(0, end + 1);
    }
    if (outputEnded && !pending.empty()) {
        events_.push_back(ParsePcsSimEvent(std::move(pending)));
    }
    outputEnded_ = outputEnded;
    eventArrived_.notify_all();
}

std::string PcsSimProcess::AllOutput() const {
    std::string output;
    for (const PcsSimEvent& event : Events()) {
        output += event.line + '\n';
    }
    return output;
}
