/*
 * Builds the row for a PCS that a staged update held back. Only the reason's text varies; the
 * words and the failed status are fixed.
 */
#include "res/NotStartedWords.h"

#include "res/ExitStatus.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

namespace {

// Returns a std::string because the FailureLimit text is put together from held.failed, which the
// other reasons ignore.
std::string ReasonWords(const NotStarted& held) {
    switch (held.reason) {
    case NotStartedReason::FirstFailed:
        return Messages::Reason::FirstFailed;
    case NotStartedReason::FailureLimit:
        return std::to_string(held.failed) + Messages::Reason::FailureLimit;
    case NotStartedReason::Stopped:
        return Messages::Reason::StoppedBeforeStart;
    }
    return {};
}

} // namespace

// Not contacted is not updated: the run has failed for it.
NotStartedWords WordsFor(const NotStarted& held) {
    return {.word = "not started",
            .reason = ReasonWords(held),
            .journalWord = JournalWord::NotStarted,
            .exitStatus = kExitFailed};
}
