#include "platform/SecretInput.h"

#include "platform/SecretMemory.h"

#include <array>
#include <csignal>
#include <iostream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// More than any code, so that a longer entry still shows as too long.
constexpr std::size_t kLongestKept = 255;
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Read by the signal handler: the terminal's settings before echo went off.
termios g_savedTerminal{};

// A signal that ends the program at the prompt must not leave the terminal without echo.
void RestoreTerminalAndEnd(int signal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    // The handler was reset on entry, so the signal's own action ends the program on return.
    ::raise(signal);
}

// Turns echo off for as long as it lives, and back on also when a signal ends the program.
class EchoOff {
public:
    EchoOff() : m_active(::tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0) {
        if (!m_active)
            return;
        for (std::size_t index = 0; index < kEndingSignals.size(); ++index)
            CatchUnlessIgnored(kEndingSignals[index], m_previous[index]);
        termios quiet = g_savedTerminal;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (!m_active)
            return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        for (std::size_t index = 0; index < kEndingSignals.size(); ++index)
            ::sigaction(kEndingSignals[index], &m_previous[index], nullptr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    // A signal the program handles itself is left to it: its handler ends the prompt, and
    // echo comes back on as this object goes.
    static void CatchUnlessIgnored(int signal, struct sigaction& previous) {
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_DFL)
            return;
        struct sigaction restore {};
        restore.sa_handler = RestoreTerminalAndEnd;
        restore.sa_flags = SA_RESETHAND;
        ::sigemptyset(&restore.sa_mask);
        ::sigaction(signal, &restore, nullptr);
    }

    std::array<struct sigaction, kEndingSignals.size()> m_previous{};
    bool m_active;
};

// One byte at a time straight from the descriptor: no stream buffer keeps a copy, and the
// next line stays unread for the next call.
bool ReadLineInto(std::string& line, int stopDescriptor) {
    char byte = 0;
    bool gotAny = false;
    for (;;) {
        // Waiting in poll, not in read: a stop request ends the prompt even on a silent pipe.
        std::array<pollfd, 2> watched{pollfd{STDIN_FILENO, POLLIN, 0},
                                      pollfd{stopDescriptor, POLLIN, 0}};
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (watched[1].revents != 0)
            return false;
        if (watched[0].revents == 0)
            continue;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return gotAny;
        gotAny = true;
        if (byte == '\n')
            return true;
        if (line.size() < kLongestKept)
            line.push_back(byte);
    }
}

bool StopRequested(int stopDescriptor) {
    pollfd watched{stopDescriptor, POLLIN, 0};
    return stopDescriptor >= 0 && ::poll(&watched, 1, 0) == 1;
}

} // namespace

std::optional<std::string> ReadSecretLine(const char* prompt, int stopDescriptor) {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    std::string line;
    line.reserve(kLongestKept);
    bool got = false;
    {
        const std::optional<EchoOff> quiet =
            terminal ? std::optional<EchoOff>(std::in_place) : std::nullopt;
        if (terminal)
            std::cerr << prompt << std::flush;
        got = ReadLineInto(line, stopDescriptor) && !StopRequested(stopDescriptor);
    }
    if (terminal)
        std::cerr << '\n';
    if (!got) {
        WipeSecret(line);
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
