/*
 * Turns a connect outcome into one row of texts and an exit status. Each failure goes through
 * Unreached, which supplies the journal word and the status they share, while Connected leaves its
 * texts empty.
 */
#include "res/ConnectOutcomeWords.h"

#include "res/ExitStatus.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

namespace Cli = Messages::Cli;

namespace {

ConnectOutcomeWords Unreached(const char* window, const char* cli, const char* reason,
                              bool namesLimit = false) {
    return {.window = window,
            .cli = cli,
            .cliNamesLimit = namesLimit,
            .reason = reason,
            .journalWord = JournalWord::Failed,
            .exitStatus = kExitFailed};
}

} // namespace

ConnectOutcomeWords WordsFor(ConnectOutcome outcome) {
    switch (outcome) {
    case ConnectOutcome::Connected:
        return {.exitStatus = kExitDone};
    case ConnectOutcome::NoSocket:
        return Unreached(Messages::MonitoringSocketFailed, Cli::NoSocket,
                         Messages::Reason::NoSocket);
    // The closing true makes ConnectWords append the limit: "no answer within 2 s" for 2000 ms.
    case ConnectOutcome::TimedOut:
        return Unreached(Messages::BatchConnectTimeout, Cli::NoAnswerWithin,
                         Messages::Reason::NoAnswer, true);
    case ConnectOutcome::Refused:
        return Unreached(Messages::BatchConnectTimeout, Cli::ConnectionRefused,
                         Messages::Reason::Refused);
    }
    // A value outside the cases gets empty texts, but also exit status 0, the same as kExitDone.
    return {};
}
