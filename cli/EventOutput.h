// Where the command line reports: a line of text per event, or with --json one JSON object
// a line. A progress bar on a terminal shares standard error with nothing else and is
// cleared before any other line is written.
#pragma once

#include "cli/JsonObject.h"

#include <string>

class EventOutput {
public:
    explicit EventOutput(bool json);

    bool Json() const { return m_json; }
    // Prints `line`, or the event as JSON.
    void Report(const std::string& line, const JsonObject& event);
    // The progress line on a terminal; nothing otherwise.
    void ShowProgress(const std::string& line);
    void EndProgress();

private:
    void ClearProgress();

    bool m_json;
    bool m_terminal;
    bool m_progressShown = false;
};

// The event's first field.
JsonObject Event(const std::string& name);
