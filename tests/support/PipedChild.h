#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A child process whose standard output and standard error go into one pipe the parent reads.
class PipedChild {
public:
    // Throws std::runtime_error when the program cannot be started.
    PipedChild(const std::string& program, const std::vector<std::string>& arguments);
    ~PipedChild(); // kills the child if it still runs
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    int OutputFd() const { return outputFd_; }
    void Signal(int signalNumber);
    // The exit status (128 + signal number after a signal) once the child has ended, waiting at
    // most `timeout` for that.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, a bounded wait, then SIGKILL; returns the exit status.
    int TerminateAndWait(std::chrono::milliseconds grace);

private:
    pid_t pid_ = -1;
    int outputFd_ = -1;
    std::optional<int> exitStatus_;
};
