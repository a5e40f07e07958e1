/*
 * Picks the source of a register list, a named file or standard input, and returns either the list
 * or the outcome that tells why there is none.
 */
#include "cli/RequestedList.h"

#include <unistd.h>

namespace {

constexpr const char* kStandardInputName = "standard input";

} // namespace

LoadedList LoadRequestedList(const std::string& file) {
    if (file != kStandardInput)
        return LoadRegisterList(file);
    CStdioFile input;
    // A descriptor that cannot be opened comes back as a BatchRunOutcome.
    if (!input.OpenDescriptor(STDIN_FILENO, kStandardInputName)) {
        BatchRunOutcome failure;
        failure.ending = BatchEnding::NoRegisterList;
        return failure;
    }
    return ReadRegisterList(input);
}

std::string RequestedListName(const std::string& file) {
    return file == kStandardInput ? kStandardInputName : file;
}
