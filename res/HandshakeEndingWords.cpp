/*
 * Turns a handshake's ending into one row of texts, a detail and an exit status. The endings that
 * give no access start from NoAccess; AccessSent and Stopped build their own rows, without a
 * journal line. The overload for a whole outcome starts from its ending's row and then adjusts the
 * reason.
 */
#include "res/HandshakeEndingWords.h"

#include "res/ExitStatus.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

namespace Cli = Messages::Cli;

namespace {

// A PCS given no access: a box in the window, a line for it in the record, a failure for the
// command line.
HandshakeEndingWords NoAccess(const char* window, const char* cli, const char* reason,
                              HandshakeDetail detail = HandshakeDetail::None) {
    // The window's text is also the record's text, so a case that passes an empty window has to
    // set journalText itself, as ServerNotListening does.
    return {.window = window,
            .cli = cli,
            .detail = detail,
            .word = "no access",
            .reason = reason,
            .journalWord = JournalWord::Failed,
            .journalText = window,
            .exitStatus = kExitFailed};
}

} // namespace

HandshakeEndingWords WordsFor(HandshakeEnding ending) {
    switch (ending) {
    case HandshakeEnding::WrongPassword:
        return NoAccess(Messages::WrongPassword, Cli::WrongAccessCode, Messages::Reason::WrongCode);
    case HandshakeEnding::NoLocalAddress:
        return NoAccess(Messages::NoLocalIp, Cli::NoLocalAddresses, Messages::Reason::NoAdapter);
    case HandshakeEnding::NoSocket:
        return NoAccess(Messages::MonitoringSocketFailed, Cli::NoSocket,
                        Messages::Reason::NoAnswer);
    case HandshakeEnding::TimedOut:
        return NoAccess(Messages::HandshakeTimeout, Cli::NoAnswerWithin, Messages::Reason::NoAnswer,
                        HandshakeDetail::Limit);
    // Same box as TimedOut, but without HandshakeDetail::Limit, since "connection refused" is
    // complete without a duration.
    case HandshakeEnding::Refused:
        return NoAccess(Messages::HandshakeTimeout, Cli::ConnectionRefused,
                        Messages::Reason::Refused);
    case HandshakeEnding::NoAdapterMatched:
        return NoAccess(Messages::ServerIpCheckFailed, Cli::NoIdentity,
                        Messages::Reason::WrongModel, HandshakeDetail::Model);
    case HandshakeEnding::SearchPastLastAdapter:
        return NoAccess(Messages::WirelessErr3, Cli::NoAdapterReached, Messages::Reason::NoAdapter);
    case HandshakeEnding::AdapterAddressZero:
        return NoAccess(Messages::WirelessErr1, Cli::AdapterAddressZero,
                        Messages::Reason::NoAdapter);
    case HandshakeEnding::ServerNotListening: {
        // The server said why itself, in the window's box and the command line's line; the
        // record keeps what the window's box said.
        HandshakeEndingWords words = NoAccess("", "", Messages::Reason::NoServer);
        words.journalText = Messages::ServerEstablishFailed;
        return words;
    }
    case HandshakeEnding::AccessSent:
        return {.window = Messages::PasswordSent, .cli = Cli::AccessSent, .exitStatus = kExitDone};
    case HandshakeEnding::AccessSendFailed:
        return NoAccess(Messages::PasswordSendFailed, Cli::AccessSendFailed,
                        Messages::Reason::NotSent);
    case HandshakeEnding::Stopped:
        // The empty word and journal texts mean that a stop shows only through its reason and exit
        // status 130.
        return {.reason = Messages::Reason::Stopped, .exitStatus = kExitInterrupted};
    }
    return {};
}

HandshakeEndingWords WordsFor(const HandshakeOutcome& outcome) {
    HandshakeEndingWords words = WordsFor(outcome.ending);
    // NoAdapterMatched covers both a PCS that named another model and one that named none. An
    // empty model changes the reason from "wrong model" to "no answer"; the window's text, the
    // detail and the exit status stay as they were.
    if (outcome.ending == HandshakeEnding::NoAdapterMatched && outcome.model.empty())
        words.reason = Messages::Reason::NoAnswer;
    return words;
}
