/*
 * Runs the simulator under one deadline that covers both reading its output and waiting for its
 * exit. The output is drained first, since a child writing to a full pipe would block and not end;
 * the exit status is collected after that.
 */
#include "RunPcsSimUntilExit.h"

#include "PipedChild.h"

#include <algorithm>
#include <array>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr auto KILL_GRACE = std::chrono::seconds(2);

// Reads until the end of output or the deadline; true when the output ended.
bool ReadOutputUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& output) {
    std::array<char, 4096> buffer{};
    while (true) {
        // Rounded up, so that 0.4 ms left polls for 1 ms and does not count as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t received = ::read(fd, buffer.data(), buffer.size());
        if (received <= 0) {
            return true;
        }
        output.append(buffer.data(), static_cast<std::size_t>(received));
    }
}

} // namespace

PcsSimExit RunPcsSimUntilExit(const std::vector<std::string>& arguments,
                              std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    PipedChild child(PCS_SIM_PATH, arguments);
    PcsSimExit result;
    if (!ReadOutputUntil(child.OutputFd(), deadline, result.output)) {
        // The status of the stopped child is dropped, so result.status stays empty beside the
        // output read so far.
        child.TerminateAndWait(KILL_GRACE);
        return result;
    }
    // Output can end shortly before the process does; with no time left, 0 still allows one check.
    const auto left = std::max(
        std::chrono::milliseconds(0),
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    result.status = child.WaitForExit(left);
    if (!result.status) {
        child.TerminateAndWait(KILL_GRACE);
    }
    return result;
}
