#include "cli/Interruption.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void NoteInterruption(int) {
    g_interrupted = 1;
}

} // namespace

void CatchInterruptions() {
    struct sigaction action {};
    action.sa_handler = NoteInterruption;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in poll() returns at once and looks at the flag.
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool WasInterrupted() {
    return g_interrupted != 0;
}

void ThrowIfInterrupted() {
    if (WasInterrupted())
        throw Interrupted{};
}
