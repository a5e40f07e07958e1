// Where the command line reports: a line of text per event, or with --json one JSON object
// a line. Results go to standard output and errors to standard error (with --json every
// event goes to standard output, so that one log holds them all). The progress lines on a
// terminal share standard error, are redrawn in place and are cleared before any other line
// is written.
#pragma once

#include "cli/FrameText.h"
#include "cli/JsonObject.h"

#include <cstdio>
#include <string>
#include <vector>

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
    // A Modbus frame on standard error, after the PCS it is for when there are several.
    void Frame(FrameDirection direction, std::span<const std::uint8_t> bytes);
    void Frame(FrameDirection direction, std::span<const std::uint8_t> bytes,
               const std::string& pcs);
    // The progress lines on a terminal, in place of those shown before; nothing otherwise. A
    // terminal that cannot move its cursor (TERM=dumb) shows `lines[oneLine]` alone.
    void ShowProgress(const std::vector<std::string>& lines, std::size_t oneLine);
    // The columns a progress line may take on the terminal.
    std::size_t ProgressWidth() const;
    // Leaves the lines shown on the screen; the next ones start below them.
    void EndProgress();

private:
    void Print(std::FILE* stream, const std::string& line, const JsonObject& event);
    void ClearProgress();
    void ShowOneLine(const std::string& line);
    void ShowBlock(const std::vector<std::string>& lines);
    std::string CursorToBlockStart() const;

    OutputStyle m_style;
    bool m_terminal;
    bool m_dumbTerminal;             // TERM=dumb: no escape codes
    std::size_t m_progressWidth = 0; // of the line shown on a dumb terminal
    std::size_t m_progressLines = 0; // shown now; the cursor is at the end of the last
};

// The event's first field.
JsonObject Event(const std::string& name);
