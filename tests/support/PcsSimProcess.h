#pragma once

#include "PcsSimEvent.h"
#include "PipedChild.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A running pcs-sim whose events are collected as they are printed.
class PcsSimProcess {
public:
    // Starts pcs-sim with these arguments and waits up to 5 s for its "listening" event;
    // throws std::runtime_error with everything the simulator printed if that does not come.
    explicit PcsSimProcess(std::vector<std::string> arguments);
    ~PcsSimProcess();
    PcsSimProcess(const PcsSimProcess&) = delete;
    PcsSimProcess& operator=(const PcsSimProcess&) = delete;

    // The first event so far or to come that matches; looks at earlier events too, so an event
    // that has already arrived is found at once. Gives up early once the simulator has ended.
    // `match` runs under the event lock: it must not call back into this object.
    std::optional<PcsSimEvent> WaitForEvent(const std::function<bool(const PcsSimEvent&)>& match,
                                            std::chrono::milliseconds timeout);
    std::optional<PcsSimEvent> WaitForEvent(const std::string& eventName,
                                            std::chrono::milliseconds timeout);
    std::vector<PcsSimEvent> Events() const;
    std::vector<PcsSimEvent> EventsNamed(const std::string& eventName) const;
    // SIGTERM and wait for the end; afterwards Events() holds everything, the register dump too.
    void Stop();
    // The exit status once stopped or ended by itself.
    std::optional<int> ExitStatus();

private:
    void ReadOutput();
    void AddLines(std::string& pending, bool outputEnded);
    std::string AllOutput() const;

    PipedChild child_;
    mutable std::mutex mutex_;
    std::condition_variable eventArrived_;
    std::vector<PcsSimEvent> events_;
    bool outputEnded_ = false;
    std::atomic<bool> stopReading_{false};
    std::thread reader_;
};
