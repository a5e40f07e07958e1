#include "cli/Preflight.h"

#include "platform/FileCheck.h"

namespace {

constexpr const char* kStandardInput = "-";

} // namespace

std::optional<UsageError> CheckRequestFiles(const CliRequest& request) {
    const bool readsFile =
        request.command == CliCommand::Write || request.command == CliCommand::Update;
    if (!readsFile || (request.command == CliCommand::Write && request.file == kStandardInput))
        return std::nullopt;
    if (const std::optional<std::string> reason = UnreadableFileReason(request.file))
        return UsageError{request.file + ": " + *reason, request.json};
    return std::nullopt;
}

std::optional<UsageError> RefuseOptionsNotYetCarriedOut(const CliRequest& request) {
    std::string refused;
    if (request.dryRun)
        refused = "--dry-run";
    else if (request.command == CliCommand::Write && request.file == kStandardInput)
        refused = "a register list on standard input";
    if (refused.empty())
        return std::nullopt;
    return UsageError{refused + " is not available in this version yet", request.json};
}
