// Checks the command line's arguments; no output, no exit.
#pragma once

#include "cli/CliRequest.h"

#include <QStringList>
#include <string>
#include <variant>

struct UsageError {
    std::string reason; // one line
    bool json = false;  // --json was given, so the error is reported as JSON too
};

// `arguments` starts with the program name, as QCoreApplication::arguments() does.
std::variant<CliRequest, UsageError> ParseCliArguments(const QStringList& arguments);
