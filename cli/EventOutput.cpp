#include "cli/EventOutput.h"

#include "cli/EventKind.h"

#include <QDateTime>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool IsDumbTerminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// UTC with milliseconds, as RFC 3339 writes it: 2026-12-17T11:22:33.456Z.
std::string TimeNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

EventOutput::EventOutput(OutputStyle style)
    : m_style(std::move(style)), m_terminal(::isatty(STDERR_FILENO) == 1),
      m_dumbTerminal(IsDumbTerminal()) {}

void EventOutput::Report(const std::string& line, const JsonObject& event) {
    const EventKind kind = KindOfEvent(event);
    if (m_style.quiet && kind == EventKind::Step)
        return;
    Print(kind == EventKind::Error && !m_style.json ? stderr : stdout, line, event);
}

void EventOutput::Error(const std::string& line, const JsonObject& event) {
    Print(m_style.json ? stdout : stderr, line, event);
}

void EventOutput::Print(std::FILE* stream, const std::string& line, const JsonObject& event) {
    ClearProgress();
    if (!m_style.json) {
        std::fprintf(stream, "%s\n", line.c_str());
    } else {
        JsonObject stamped = event;
        stamped.Text("time", TimeNow());
        if (!m_style.pcs.empty() && !event.Fields().contains("pcs"))
            stamped.Text("pcs", m_style.pcs);
        std::fprintf(stream, "%s\n", stamped.Line().c_str());
    }
    // A fleet log reads each event as it happens.
    std::fflush(stream);
}

void EventOutput::Frame(FrameDirection direction, std::span<const std::uint8_t> bytes) {
    if (!m_style.verbose)
        return;
    ClearProgress();
    const std::string prefix = m_style.pcs.empty() ? std::string() : m_style.pcs + " ";
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), FrameText(direction, bytes).c_str());
}

void EventOutput::ShowProgress(const std::string& line) {
    if (!m_terminal || m_style.quiet)
        return;
    if (m_dumbTerminal) {
        // Blanks cover what a longer line before left behind.
        const std::size_t pad = m_progressWidth > line.size() ? m_progressWidth - line.size() : 0;
        std::fprintf(stderr, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    } else {
        std::fprintf(stderr, "\r\x1b[K%s", line.c_str());
    }
    std::fflush(stderr);
    m_progressWidth = line.size();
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
    if (m_dumbTerminal)
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(m_progressWidth), "");
    else
        std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    m_progressShown = false;
}

JsonObject Event(const std::string& name) {
    JsonObject event;
    event.Text("event", name);
    return event;
}
