/*
 * Maps each way a batch run can end to one row of words, detail, journal word and exit status.
 * Failed fills in the last two for all endings but Complete, so the failures cannot differ there.
 */
#include "res/BatchEndingWords.h"

#include "res/ExitStatus.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

namespace Cli = Messages::Cli;

namespace {

BatchEndingWords Failed(const char* window, const char* cli,
                        BatchDetail detail = BatchDetail::None) {
    return {window, cli, detail, JournalWord::Failed, kExitFailed};
}

} // namespace

BatchEndingWords WordsFor(BatchEnding ending) {
    switch (ending) {
    case BatchEnding::Complete:
        return {Messages::BatchComplete, Cli::AllPairsWritten, BatchDetail::None, JournalWord::Done,
                kExitDone};
    case BatchEnding::NoRegisterList:
        return Failed(Messages::NoRegisterList, Cli::ListUnreadable);
    case BatchEnding::NotANumber:
        return Failed(Messages::NotANumberInLine, Cli::NotANumberOnLine, BatchDetail::LineNumber);
    case BatchEnding::AddressOutOfRange:
        return Failed(Messages::WrongRegister, Cli::RegisterOutOfRange, BatchDetail::Address);
    case BatchEnding::ValueOutOfRange:
        return Failed(Messages::DataRange, Cli::ValueOutOfRange, BatchDetail::AddressAndValue);
    case BatchEnding::Refused:
        // The texts stay empty because the refusal brings its own words.
        return Failed("", "", BatchDetail::Refusal);
    case BatchEnding::ReadFailed:
        return Failed(Messages::BatchFailed, Cli::ListReadFailed);
    }
    // With no default label, compilers can warn about an ending without a row. A value outside the
    // enum gets empty words and status 0.
    return {};
}
