#include "cli/Preflight.h"

#include "cli/RequestedList.h"
#include "platform/FileCheck.h"

std::optional<UsageError> CheckRequestFiles(const CliRequest& request) {
    const bool readsFile =
        request.command == CliCommand::Write || request.command == CliCommand::Update;
    if (!readsFile || (request.command == CliCommand::Write && request.file == kStandardInput))
        return std::nullopt;
    if (const std::optional<std::string> reason = UnreadableFileReason(request.file))
        return UsageError{request.file + ": " + *reason, request.json};
    return std::nullopt;
}
