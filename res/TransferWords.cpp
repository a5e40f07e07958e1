/*
 * Maps the outcome of one firmware stream to a full row of texts, a way of showing them and an
 * exit status, so that the window, the command line and the service record take their words from
 * one place. WordsFor picks the row; failures of the same family go through FileError or Cut,
 * which fill in what those rows share. Fields that a row does not name keep the empty defaults of
 * TransferWords.
 */
#include "res/TransferWords.h"

#include "res/ExitStatus.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

namespace Cli = Messages::Cli;

namespace {

// A bad file fails the stream the same way whatever went wrong with it; only the command line
// says what. The record keeps the window's text.
TransferWords FileError(WindowShows shows, const char* window, const char* cli) {
    // The window's list and the record get the general transfer error whatever the caller passes;
    // window and cli alone vary between file errors.
    return {.shows = shows,
            .window = window,
            .windowSite = Messages::TransferError,
            .cli = cli,
            .word = "file error",
            .reason = Messages::Reason::FileProblem,
            .journalWord = JournalWord::Failed,
            .journalText = Messages::TransferError,
            .exitStatus = kExitFailed};
}

// A stream that ended before the PCS had its whole file, shown in a box.
TransferWords Cut(const char* window, const char* cli, const char* word, const char* reason,
                  const char* journal) {
    // One text serves the window both for a single PCS and for its line in a site's list, while
    // the record's text is passed apart because it may say more than the window does.
    return {.shows = WindowShows::Box,
            .window = window,
            .windowSite = window,
            .cli = cli,
            .word = word,
            .reason = reason,
            .journalWord = JournalWord::Failed,
            .journalText = journal,
            .exitStatus = kExitFailed};
}

} // namespace

TransferWords WordsFor(FirmwareStreamOutcome outcome) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when an outcome is added.
    switch (outcome) {
    case FirmwareStreamOutcome::Sent:
        // The one row with follow-up lines, windowNext and cliNext. The reason stays empty because
        // nothing failed.
        return {.shows = WindowShows::ListLines,
                .window = Messages::FirmwareSent,
                .windowNext = Messages::WaitForHmi,
                .windowSite = Messages::FirmwareSent,
                .cli = Cli::FirmwareSent,
                .cliNext = Cli::WaitForHmi,
                .word = "updated",
                .journalWord = JournalWord::Done,
                .journalText = Messages::FirmwareSent,
                .exitStatus = kExitDone};
    // The window shows the general transfer error; the command line, the reason and the record say
    // that the PCS did not connect back.
    case FirmwareStreamOutcome::NoConnection:
        return Cut(Messages::TransferError, Cli::NoConnectBack, "not connected back",
                   Messages::Reason::NoConnectBack, Cli::NoConnectBack);
    case FirmwareStreamOutcome::ConnectionDown:
        return Cut(Messages::ConnectionDown, Cli::ConnectionDown, "connection down",
                   Messages::Reason::Dropped, Messages::ConnectionDown);
    // Shares the window's text with ConnectionDown; the command line and the record tell a stall
    // from a dropped connection.
    case FirmwareStreamOutcome::Stalled:
        return Cut(Messages::ConnectionDown, Cli::TransferStalled, "stalled",
                   Messages::Reason::Stalled, Cli::TransferStalled);
    case FirmwareStreamOutcome::ResetAfterLastByte:
        return Cut(Messages::ResetAfterLastByte, Cli::ResetAfterLastByte,
                   "reset after the last byte", Messages::Reason::ResetAtEnd,
                   Cli::ResetAfterLastByte);
    case FirmwareStreamOutcome::FileEndedEarly:
        return FileError(WindowShows::Box, Messages::TransferError, Cli::TransferError);
    // No window text is needed, since FileBox stands for the platform's own box; in a site's list
    // the PCS still gets the general error from FileError.
    case FirmwareStreamOutcome::FileReadFailed:
        return FileError(WindowShows::FileBox, "", Cli::TransferError);
    case FirmwareStreamOutcome::FileChanged:
        return FileError(WindowShows::Box, Messages::TransferError, Cli::FirmwareChangedSinceRead);
    // Leaves shows at Nothing, so no box appears for a stop. The site's list borrows the command
    // line's text, and the exit status differs from that of a failure.
    case FirmwareStreamOutcome::Stopped:
        return {.windowSite = Cli::TransferStopped,
                .cli = Cli::TransferStopped,
                .word = "stopped",
                .reason = Messages::Reason::Stopped,
                .journalWord = JournalWord::Stopped,
                .journalText = Cli::TransferStopped,
                .exitStatus = kExitInterrupted};
    }
    // Reached by a value outside the enumerators: the texts are empty and the exit status is 0.
    return {};
}
