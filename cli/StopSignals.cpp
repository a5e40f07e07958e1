/*
 * Turns stop signals into an ordinary call on the Qt event loop. Little is allowed inside a signal
 * handler, so it only writes the signal number as one byte to a pipe; a socket notifier wakes
 * OnSignal, which reads it and calls the stop callback. Code that blocks can poll the read end
 * through Descriptor. The pipe is global, so only one object may exist at a time.
 */
#include "cli/StopSignals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};

// The pipe of the one StopSignals of the process: [0] read, [1] written by the handler.
int g_pipe[2] = {-1, -1};

void WriteSignal(int signal) {
    // The handler can interrupt code between a failed call and its look at errno, so errno is put
    // back.
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(std::function<void(int)> stop) : m_stop(std::move(stop)) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { OnSignal(); });
    struct sigaction action {};
    action.sa_handler = WriteSignal;
    ::sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read at the code prompt returns and looks at the pipe.
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    for (const int signal : kStopSignals)
        ::signal(signal, SIG_DFL);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

int StopSignals::Descriptor() const {
    return g_pipe[0];
}

int StopSignals::Caught() const {
    return m_caught;
}

void StopSignals::OnSignal() {
    unsigned char number = 0;
    // Only the first signal counts: the byte of a later one is read and dropped.
    if (::read(g_pipe[0], &number, 1) != 1 || m_caught != 0)
        return;
    m_caught = number;
    m_stop(m_caught);
}
