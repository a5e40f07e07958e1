/*
 * Picks single texts out of the outcome tables for callers that do not need a whole row. Each
 * function looks up its row with WordsFor and, where the row asks for it, joins on a limit, a line
 * number or an address line.
 */
#include "res/OutcomeTexts.h"

#include "platform/TextCodec.h"
#include "res/BatchEndingWords.h"
#include "res/ConnectOutcomeWords.h"
#include "res/HandshakeEndingWords.h"
#include "res/TransferWords.h"
#include "res/WriteOutcomeWords.h"

namespace {

std::string RefusalText(WriteOutcome refusal, const std::string& addressLine) {
    const WriteOutcomeWords words = WordsFor(refusal);
    return (words.namesAddress ? addressLine : std::string()) + words.window;
}

} // namespace

const char* HandshakeEndingText(HandshakeEnding ending) {
    return WordsFor(ending).window;
}

const char* BatchConnectFailureText(ConnectOutcome outcome) {
    return WordsFor(outcome).window;
}

std::string DurationWords(std::chrono::milliseconds limit) {
    // Zero counts as whole seconds and gives "0 s"; 2500 ms stays "2500 ms" rather than being
    // rounded.
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

std::string ConnectWords(ConnectOutcome outcome, std::chrono::milliseconds limit) {
    const ConnectOutcomeWords words = WordsFor(outcome);
    // The empty std::string gives both branches one type and makes the + a string join.
    return words.cli + (words.cliNamesLimit ? DurationWords(limit) : std::string());
}

const char* SiteOutcomeText(FirmwareStreamOutcome outcome) {
    return WordsFor(outcome).windowSite;
}

std::string BatchOutcomeText(const BatchRunOutcome& outcome) {
    const BatchEndingWords words = WordsFor(outcome.ending);
    const std::string addressLine = FileTextToUtf8(outcome.addressLine);
    switch (words.detail) {
    case BatchDetail::None:
        break;
    case BatchDetail::LineNumber:
        return words.window + std::to_string(outcome.lineNumber);
    case BatchDetail::Address:
    // The value is not added here, so both details give the address line followed by the window's
    // text.
    case BatchDetail::AddressAndValue:
        return addressLine + words.window;
    case BatchDetail::Refusal:
        return RefusalText(outcome.refusal, addressLine);
    }
    return words.window;
}
