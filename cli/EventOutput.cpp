#include "cli/EventOutput.h"

#include <cstdio>
#include <unistd.h>

EventOutput::EventOutput(bool json) : m_json(json), m_terminal(::isatty(STDERR_FILENO) == 1) {}

void EventOutput::Report(const std::string& line, const JsonObject& event) {
    ClearProgress();
    const std::string text = m_json ? event.Line() : line;
    std::fprintf(stdout, "%s\n", text.c_str());
    // A fleet log reads each event as it happens.
    std::fflush(stdout);
}

void EventOutput::ShowProgress(const std::string& line) {
    if (!m_terminal)
        return;
    std::fprintf(stderr, "\r\x1b[K%s", line.c_str());
    std::fflush(stderr);
    m_progressShown = true;
}

void EventOutput::EndProgress() {
    if (!m_progressShown)
        return;
    std::fprintf(stderr, "\n");
    m_progressShown = false;
}

void EventOutput::ClearProgress() {
    if (!m_progressShown)
        return;
    std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    m_progressShown = false;
}

JsonObject Event(const std::string& name) {
    JsonObject event;
    event.Text("event", name);
    return event;
}
