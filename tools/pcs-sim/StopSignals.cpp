/*
 * Turns a stop signal into a byte in a non-blocking pipe, whose read end a poll loop can watch.
 * The handler reaches the pipe through one file-level descriptor, so only one StopSignals object
 * can be in use at a time.
 */
#include "StopSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

volatile sig_atomic_t signalWriteFd = -1;

extern "C" void OnStopSignal(int) {
    // The write may change errno under the code that was interrupted.
    const int savedErrno = errno;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteFd, &wake, 1);
    errno = savedErrno;
}

void Install(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // Restarted calls keep a stop request from cutting an event line short.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

StopSignals::StopSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("pipe failed");
    }
    readEnd_ = FileDescriptor(ends[0]);
    writeEnd_ = FileDescriptor(ends[1]);
    // Set before the handlers are installed, so that an early signal finds the pipe.
    signalWriteFd = ends[1];
    Install(SIGPIPE, SIG_IGN);
    Install(SIGTERM, OnStopSignal);
    Install(SIGINT, OnStopSignal);
}

StopSignals::~StopSignals() {
    Install(SIGTERM, SIG_DFL);
    Install(SIGINT, SIG_DFL);
    signalWriteFd = -1;
}
