/*
 * Maps the PCS's answer to one write to a row of words for the window and the command line, in the
 * field order of WriteOutcomeWords.
 */
#include "res/WriteOutcomeWords.h"

#include "res/Messages.h"

namespace Cli = Messages::Cli;

WriteOutcomeWords WordsFor(WriteOutcome outcome) {
    switch (outcome) {
    // Its window and cli texts equal those of Failed; only the word for the single write tells the
    // two apart.
    case WriteOutcome::Confirmed:
        return {Messages::BatchFailed, Cli::WriteNotConfirmed, false, Cli::WriteConfirmed};
    case WriteOutcome::NotRemote:
        return {Messages::NotRemote, Cli::PcsNotRemote, false, Cli::WriteNotRemote};
    // True here and for DataRange: these two answers concern a particular register, so its address
    // goes before the text.
    case WriteOutcome::WrongRegister:
        return {Messages::WrongRegister, Cli::PcsWrongRegister, true, Cli::WriteWrongRegister};
    case WriteOutcome::DataRange:
        return {Messages::DataRange, Cli::PcsDataRange, true, Cli::WriteDataRange};
    case WriteOutcome::Failed:
        return {Messages::BatchFailed, Cli::WriteNotConfirmed, false, Cli::WriteFailed};
    }
    return {};
}
