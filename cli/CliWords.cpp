/*
 * Turns protocol outcomes into terminal text in two steps: WordsFor looks up the fixed words of an
 * outcome, and its detail field selects which number, address or model is joined to them. The
 * helpers build the part after the PCS's address, and the public functions add addresses where the
 * table asks for them.
 */
#include "cli/CliWords.h"

#include "cli/Ipv4Text.h"
#include "platform/TextCodec.h"
#include "res/BatchEndingWords.h"
#include "res/ConnectOutcomeWords.h"
#include "res/HandshakeEndingWords.h"
#include "res/Messages.h"
#include "res/ServerStartWords.h"
#include "res/WriteOutcomeWords.h"

namespace Cli = Messages::Cli;

namespace {

// The address line as the list holds it, without the blanks around the number.
std::string AddressOf(const BatchRunOutcome& outcome) {
    const std::string line = FileTextToUtf8(outcome.addressLine);
    const auto first = line.find_first_not_of(" \t\r\v\f");
    // A line of blanks only gives an empty address; without this check substr would be called with
    // npos and throw.
    if (first == std::string::npos)
        return {};
    // For "  4096\r" the first kept index is 2 and the last is 5, so 5 - 2 + 1 = 4 characters
    // remain.
    return line.substr(first, line.find_last_not_of(" \t\r\v\f") - first + 1);
}

std::string RefusalWords(WriteOutcome refusal, const std::string& address) {
    const WriteOutcomeWords words = WordsFor(refusal);
    return (words.namesAddress ? address : std::string()) + words.cli;
}

std::string EndingWords(const HandshakeOutcome& outcome, std::chrono::milliseconds limit) {
    const auto words = WordsFor(outcome.ending);
    switch (words.detail) {
    case HandshakeDetail::None:
        break;
    case HandshakeDetail::Limit:
        return words.cli + DurationWords(limit);
    case HandshakeDetail::Model:
        // With no model read, the plain words are used instead of a sentence with a gap in it.
        if (!outcome.model.empty())
            return Cli::Model + outcome.model + Cli::ExpectedModel;
        break;
    }
    return words.cli;
}

} // namespace

std::string HandshakeWords(const HandshakeOutcome& outcome, std::chrono::milliseconds limit) {
    const std::string words = EndingWords(outcome, limit);
    // Empty words stay empty, without an address in front, so a caller can still tell that there
    // is nothing to show.
    if (words.empty() || outcome.pcs == 0)
        return words;
    return FormatIpv4(outcome.pcs) + ": " + words;
}

std::string BatchWords(const BatchRunOutcome& outcome) {
    const BatchEndingWords words = WordsFor(outcome.ending);
    switch (words.detail) {
    case BatchDetail::None:
        break;
    case BatchDetail::LineNumber:
        return words.cli + std::to_string(outcome.lineNumber);
    case BatchDetail::Address:
        return AddressOf(outcome) + words.cli;
    case BatchDetail::AddressAndValue:
        return AddressOf(outcome) + " = " + std::to_string(outcome.value) + words.cli;
    case BatchDetail::Refusal:
        return RefusalWords(outcome.refusal, AddressOf(outcome));
    }
    return words.cli;
}

std::string ServerWords(ServerStartOutcome outcome, std::uint32_t local, bool moving) {
    const ServerStartWords words = WordsFor(outcome);
    // The choice between moved and first start is made before the address is added, so both forms
    // can carry it.
    const std::string said = moving ? words.cliMoved : words.cli;
    if (!words.cliNamesAddress)
        return said;
    return said + FormatIpv4(local) + Cli::UpdatePort;
}

std::string ConnectedBackWords(std::uint32_t peer) {
    return FormatIpv4(peer) + Cli::ConnectedBack;
}

std::string RefusedPeerWords(std::uint32_t peer) {
    return Cli::RefusedConnectionFrom + FormatIpv4(peer);
}
