/*
 * Ends the progress display first, so the failure line starts below it.
 */
#include "cli/JournalFailure.h"

#include "res/Messages.h"

void SayJournalFailure(EventOutput& output, const std::string& reason) {
    output.EndProgress();
    std::fprintf(stderr, "%s%s\n", Messages::Cli::JournalNotWritten, reason.c_str());
}
