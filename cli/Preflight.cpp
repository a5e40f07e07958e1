/*
 * Turns a problem that can be seen before any connection into a UsageError, and returns nothing
 * when the run may go on. Each error carries the request's JSON setting along.
 */
#include "cli/Preflight.h"

#include "cli/RequestedList.h"
#include "platform/FileCheck.h"

#include <unistd.h>

std::optional<UsageError> CheckRequestFiles(const CliRequest& request) {
    const bool readsFile =
        request.command == CliCommand::Write || request.command == CliCommand::Update;
    // Only a write takes "-" as standard input, which has no file to test; for an update the same
    // text is checked as a file name.
    if (!readsFile || (request.command == CliCommand::Write && request.file == kStandardInput))
        return std::nullopt;
    if (const std::optional<std::string> reason = UnreadableFileReason(request.file))
        return UsageError{request.file + ": " + *reason, request.json};
    return std::nullopt;
}

std::optional<UsageError> CheckPauseTerminal(const CliRequest& request) {
    if (!request.pause || ::isatty(STDIN_FILENO) != 0)
        return std::nullopt;
    return UsageError{"--pause needs a terminal on standard input to ask on", request.json};
}
