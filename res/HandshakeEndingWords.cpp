#include "res/HandshakeEndingWords.h"

#include "res/ExitStatus.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

namespace Cli = Messages::Cli;

namespace {

// A PCS given no access: a box in the window, a line for it in the record, a failure for the
// command line.
HandshakeEndingWords NoAccess(const char* window, const char* cli,
                              HandshakeDetail detail = HandshakeDetail::None) {
    return {.window = window,
            .cli = cli,
            .detail = detail,
            .word = "no access",
            .journalWord = JournalWord::Failed,
            .journalText = window,
            .exitStatus = kExitFailed};
}

// The search for an adapter that reaches the right PCS ends the program when it fails.
HandshakeEndingWords SearchFailed(const char* window, const char* cli,
                                  HandshakeDetail detail = HandshakeDetail::None) {
    HandshakeEndingWords words = NoAccess(window, cli, detail);
    words.windowExit = 0;
    return words;
}

} // namespace

HandshakeEndingWords WordsFor(HandshakeEnding ending) {
    switch (ending) {
    case HandshakeEnding::WrongPassword:
        return NoAccess(Messages::WrongPassword, Cli::WrongAccessCode);
    case HandshakeEnding::NoLocalAddress:
        return NoAccess(Messages::NoLocalIp, Cli::NoLocalAddresses);
    case HandshakeEnding::NoSocket:
        return NoAccess(Messages::MonitoringSocketFailed, Cli::NoSocket);
    case HandshakeEnding::TimedOut:
        return NoAccess(Messages::HandshakeTimeout, Cli::NoAnswerWithin, HandshakeDetail::Limit);
    case HandshakeEnding::Refused:
        return NoAccess(Messages::HandshakeTimeout, Cli::ConnectionRefused);
    case HandshakeEnding::NoAdapterMatched:
        return SearchFailed(Messages::ServerIpCheckFailed, Cli::NoIdentity, HandshakeDetail::Model);
    case HandshakeEnding::SearchPastLastAdapter:
        return SearchFailed(Messages::WirelessErr3, Cli::NoAdapterReached);
    case HandshakeEnding::AdapterAddressZero:
        return SearchFailed(Messages::WirelessErr1, Cli::AdapterAddressZero);
    case HandshakeEnding::ServerNotListening: {
        // The server said why itself, in the window's box and the command line's line; the
        // record keeps what the window's box said.
        HandshakeEndingWords words = NoAccess("", "");
        words.journalText = Messages::ServerEstablishFailed;
        return words;
    }
    case HandshakeEnding::AccessSent:
        return {.window = Messages::PasswordSent, .cli = Cli::AccessSent, .exitStatus = kExitDone};
    case HandshakeEnding::AccessSendFailed:
        return NoAccess(Messages::PasswordSendFailed, Cli::AccessSendFailed);
    case HandshakeEnding::Stopped:
        return {.exitStatus = kExitInterrupted};
    }
    return {};
}
