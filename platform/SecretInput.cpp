#include "platform/SecretInput.h"

#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns echo off for as long as it lives.
class EchoOff {
public:
    EchoOff() : m_active(::tcgetattr(STDIN_FILENO, &m_saved) == 0) {
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active;
};

} // namespace

std::optional<std::string> ReadSecretLine(const char* prompt) {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    if (terminal)
        std::cerr << prompt << std::flush;
    std::string line;
    bool got = false;
    {
        const std::optional<EchoOff> quiet =
            terminal ? std::optional<EchoOff>(std::in_place) : std::nullopt;
        got = static_cast<bool>(std::getline(std::cin, line));
    }
    if (terminal)
        std::cerr << '\n';
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
