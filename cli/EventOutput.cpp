/*
 * Writes each event as text or JSON and keeps a redrawn progress display on standard error from
 * mixing with those lines. Report and Error choose the stream, Print clears the progress and
 * writes, and ShowProgress draws the next state. The count of progress lines ties them together:
 * it tells how far to move the cursor up, and zero means there is nothing to clear.
 */
#include "cli/EventOutput.h"

#include "cli/EventKind.h"
#include "cli/ProgressBlock.h"

#include <QDateTime>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

TerminalSize TerminalSizeOf(int descriptor) {
    TerminalSize size;
    winsize window{};
    // A terminal that does not say its size (a bare pty) keeps the usual 24 by 80.
    if (::ioctl(descriptor, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0)
        size = {window.ws_row, window.ws_col};
    return size;
}

bool IsDumbTerminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// UTC with milliseconds, as RFC 3339 writes it: 2026-12-17T11:22:33.456Z.
std::string TimeNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

// Standard error is the stream tested, because the progress is drawn there even when standard
// output goes to a file.
EventOutput::EventOutput(OutputStyle style)
    : m_style(std::move(style)), m_terminal(::isatty(STDERR_FILENO) == 1),
      m_dumbTerminal(IsDumbTerminal()) {}

void EventOutput::Report(const std::string& line, const JsonObject& event) {
    const EventKind kind = KindOfEvent(event);
    if (m_style.quiet && kind == EventKind::Step)
        return;
    // With JSON even an error stays on standard output, in order with the other events.
    Print(kind == EventKind::Error && !m_style.json ? stderr : stdout, line, event);
}

void EventOutput::Error(const std::string& line, const JsonObject& event) {
    Print(m_style.json ? stdout : stderr, line, event);
}

void EventOutput::Print(std::FILE* stream, const std::string& line, const JsonObject& event) {
    // Must come before the write, or the new line would land at the end of the progress text.
    ClearProgress();
    if (!m_style.json) {
        std::fprintf(stream, "%s\n", line.c_str());
    } else {
        // A copy, so the time and the PCS are added without changing the caller's event.
        JsonObject stamped = event;
        stamped.Text("time", TimeNow());
        // An event that names its own PCS keeps it.
        if (!m_style.pcs.empty() && !event.Fields().contains("pcs"))
            stamped.Text("pcs", m_style.pcs);
        std::fprintf(stream, "%s\n", stamped.Line().c_str());
    }
    // A fleet log reads each event as it happens.
    std::fflush(stream);
}

void EventOutput::Frame(FrameDirection direction, std::span<const std::uint8_t> bytes) {
    Frame(direction, bytes, m_style.pcs);
}

void EventOutput::Frame(FrameDirection direction, std::span<const std::uint8_t> bytes,
                        const std::string& pcs) {
    if (!m_style.verbose)
        return;
    ClearProgress();
    const std::string prefix = pcs.empty() ? std::string() : pcs + " ";
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), FrameText(direction, bytes).c_str());
}

// Some terminals wrap as soon as the last column is written.
std::size_t EventOutput::ProgressWidth() const {
    // Leaves the last column free: 80 columns give 79. The lower bound of 2 keeps the result at 1
    // or more, so the unsigned subtraction cannot wrap.
    return std::max<std::size_t>(TerminalSizeOf(STDERR_FILENO).columns, 2) - 1;
}

void EventOutput::ShowProgress(const std::vector<std::string>& lines, std::size_t oneLine) {
    if (!m_terminal || m_style.quiet || lines.empty())
        return;
    if (m_dumbTerminal)
        ShowOneLine(lines.at(oneLine));
    else
        ShowBlock(FitProgressBlock(lines, TerminalSizeOf(STDERR_FILENO)));
    std::fflush(stderr);
}

void EventOutput::ShowOneLine(const std::string& line) {
    // Blanks cover what a longer line before left behind.
    const std::size_t pad = m_progressWidth > line.size() ? m_progressWidth - line.size() : 0;
    std::fprintf(stderr, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    m_progressWidth = line.size();
    m_progressLines = 1;
}

// Line by line over the block before, each cleared to its end, then whatever of the old block
// is left below: the screen never goes blank between two frames.
void EventOutput::ShowBlock(const std::vector<std::string>& lines) {
    std::string frame = CursorToBlockStart();
    // The newline goes between lines and not after the last, so the cursor ends on the last line,
    // as CursorToBlockStart expects.
    for (std::size_t index = 0; index < lines.size(); ++index)
        frame.append(index == 0 ? "" : "\n").append(lines[index]).append("\x1b[K");
    frame.append("\x1b[J");
    std::fwrite(frame.data(), 1, frame.size(), stderr);
    // Updated after the frame is built, since the cursor move needs the height of the old block.
    m_progressLines = lines.size();
}

std::string EventOutput::CursorToBlockStart() const {
    std::string moves = "\r";
    // For a block of three lines the cursor goes up 2. A count of 0 or 1 needs only the carriage
    // return; an escape with 0 would still move up one line on common terminals.
    if (m_progressLines > 1)
        moves.append("\x1b[").append(std::to_string(m_progressLines - 1)).append("A");
    return moves;
}

void EventOutput::EndProgress() {
    if (m_progressLines == 0)
        return;
    std::fprintf(stderr, "\n");
    // With the count at zero, the next clear or redraw leaves the finished lines alone.
    m_progressLines = 0;
}

void EventOutput::ClearProgress() {
    if (m_progressLines == 0)
        return;
    // Without escape codes the line is overwritten with as many blanks as it had characters.
    if (m_dumbTerminal)
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(m_progressWidth), "");
    else
        std::fprintf(stderr, "%s\x1b[J", CursorToBlockStart().c_str());
    std::fflush(stderr);
    m_progressLines = 0;
}

JsonObject Event(const std::string& name) {
    JsonObject event;
    event.Text("event", name);
    return event;
}
