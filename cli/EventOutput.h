// Where the command line reports: a line of text per event, or with --json one JSON object
// a line. Results go to standard output and errors to standard error (with --json every
// event goes to standard output, so that one log holds them all). A progress bar on a
// terminal shares standard error and is cleared before any other line is written.
#pragma once

#include "cli/FrameText.h"
#include "cli/JsonObject.h"

#include <cstdio>
#include <string>

struct OutputStyle {
    bool json = false;
    bool quiet = false;   // only the outcome lines and errors
    bool verbose = false; // Modbus frames in hex on standard error
    std::string pcs;      // given to events that name no PCS; empty when there are several
};

class EventOutput {
public:
    explicit EventOutput(OutputStyle style);

    bool Json() const { return m_style.json; }
    // Prints `line`, or the event as JSON; where depends on the event's kind.
    void Report(const std::string& line, const JsonObject& event);
    // Prints `line` on standard error whatever the event's kind; JSON as Report does.
    void Error(const std::string& line, const JsonObject& event);
    void Frame(FrameDirection direction, std::span<const std::uint8_t> bytes);
    // The progress line on a terminal; nothing otherwise.
    void ShowProgress(const std::string& line);
    void EndProgress();

private:
    void Print(std::FILE* stream, const std::string& line, const JsonObject& event);
    void ClearProgress();

    OutputStyle m_style;
    bool m_terminal;
    bool m_dumbTerminal; // TERM=dumb: no escape codes
    std::size_t m_progressWidth = 0;
    bool m_progressShown = false;
};

// The event's first field.
JsonObject Event(const std::string& name);
