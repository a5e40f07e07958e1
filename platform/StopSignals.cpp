/*
 * Carries a signal out of its handler into the Qt event loop through a pipe. The handler writes
 * one byte, the notifier wakes on the read end, and OnSignal hands the number to the callback.
 */
#include "platform/StopSignals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};

// Where the handler writes: the pipe of the StopSignals that caught the signals last.
volatile sig_atomic_t g_writeEnd = -1;

void WriteSignal(int signal) {
    // The handler may interrupt code that is about to look at errno, so write must not change it.
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(std::function<void(int)> stop) : m_stop(std::move(stop)) {
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { OnSignal(); });
    // Set before sigaction, because the handler needs the descriptor from its first call.
    g_writeEnd = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = WriteSignal;
    ::sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read at the code prompt returns and looks at the pipe.
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    // An object whose pipe is no longer the handler's leaves the signals to the newer one.
    if (g_writeEnd == m_pipe[1] && m_pipe[1] >= 0) {
        for (const int signal : kStopSignals)
            ::signal(signal, SIG_DFL);
        g_writeEnd = -1;
    }
    // The notifier goes first, so that it never watches a closed descriptor.
    m_notifier.reset();
    for (const int end : m_pipe)
        if (end >= 0)
            ::close(end);
}

int StopSignals::Descriptor() const {
    return m_pipe[0];
}

int StopSignals::Caught() const {
    return m_caught;
}

void StopSignals::OnSignal() {
    unsigned char number = 0;
    // Later signals are taken out of the pipe but do not call m_stop again.
    if (::read(m_pipe[0], &number, 1) != 1 || m_caught != 0)
        return;
    m_caught = number;
    m_stop(m_caught);
}
