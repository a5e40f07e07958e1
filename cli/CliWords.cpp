#include "cli/CliWords.h"

#include "cli/Ipv4Text.h"
#include "platform/TextCodec.h"
#include "res/Messages.h"

namespace Cli = Messages::Cli;

namespace {

std::string RefusalWords(WriteOutcome refusal, const std::string& address) {
    switch (refusal) {
    case WriteOutcome::NotRemote:
        return Cli::PcsNotRemote;
    case WriteOutcome::WrongRegister:
        return address + Cli::PcsWrongRegister;
    case WriteOutcome::DataRange:
        return address + Cli::PcsDataRange;
    case WriteOutcome::Confirmed:
    case WriteOutcome::Failed:
        break;
    }
    return Cli::WriteNotConfirmed;
}

// The address line as the list holds it, without the blanks around the number.
std::string AddressOf(const BatchRunOutcome& outcome) {
    const std::string line = FileTextToUtf8(outcome.addressLine);
    const auto first = line.find_first_not_of(" \t\r\v\f");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r\v\f") - first + 1);
}

std::string SearchWords(const HandshakeOutcome& outcome) {
    if (outcome.model.empty())
        return Cli::NoIdentity;
    return Cli::Model + outcome.model + Cli::ExpectedModel;
}

std::string HandshakeEndingWords(const HandshakeOutcome& outcome, std::chrono::milliseconds limit) {
    switch (outcome.ending) {
    case HandshakeEnding::WrongPassword:
        return Cli::WrongAccessCode;
    case HandshakeEnding::NoLocalAddress:
        return Cli::NoLocalAddresses;
    case HandshakeEnding::NoSocket:
        return Cli::NoSocket;
    case HandshakeEnding::TimedOut:
        return ConnectWords(ConnectOutcome::TimedOut, limit);
    case HandshakeEnding::Refused:
        return ConnectWords(ConnectOutcome::Refused, limit);
    case HandshakeEnding::NoAdapterMatched:
        return SearchWords(outcome);
    case HandshakeEnding::SearchPastLastAdapter:
        return Cli::NoAdapterReached;
    case HandshakeEnding::AdapterAddressZero:
        return Cli::AdapterAddressZero;
    case HandshakeEnding::AccessSent:
        return Cli::AccessSent;
    case HandshakeEnding::ServerNotListening:
    case HandshakeEnding::Stopped:
        return {};
    case HandshakeEnding::AccessSendFailed:
        break;
    }
    return Cli::AccessSendFailed;
}

} // namespace

std::string HandshakeWords(const HandshakeOutcome& outcome, std::chrono::milliseconds limit) {
    const std::string words = HandshakeEndingWords(outcome, limit);
    if (words.empty() || outcome.pcs == 0)
        return words;
    return FormatIpv4(outcome.pcs) + ": " + words;
}

std::string BatchWords(const BatchRunOutcome& outcome) {
    switch (outcome.ending) {
    case BatchEnding::Complete:
        return Cli::AllPairsWritten;
    case BatchEnding::NoRegisterList:
        return Cli::ListUnreadable;
    case BatchEnding::NotANumber:
        return Cli::NotANumberOnLine + std::to_string(outcome.lineNumber);
    case BatchEnding::AddressOutOfRange:
        return AddressOf(outcome) + Cli::RegisterOutOfRange;
    case BatchEnding::ValueOutOfRange:
        return AddressOf(outcome) + " = " + std::to_string(outcome.value) + Cli::ValueOutOfRange;
    case BatchEnding::Refused:
        return RefusalWords(outcome.refusal, AddressOf(outcome));
    case BatchEnding::ReadFailed:
        break;
    }
    return Cli::ListReadFailed;
}

std::string ServerWords(ServerStartOutcome outcome, std::uint32_t local, bool moving) {
    const std::string where = FormatIpv4(local) + Cli::UpdatePort;
    switch (outcome) {
    case ServerStartOutcome::Listening:
        return (moving ? Cli::ServerMoved : Cli::ServerListening) + where;
    case ServerStartOutcome::NoLocalAddress:
        return Cli::NoLocalAddresses;
    case ServerStartOutcome::BindFailed:
        return Cli::ServerCannotBind + where;
    case ServerStartOutcome::ListenFailed:
        break;
    }
    return Cli::ServerCannotListen + where;
}

std::string ConnectedBackWords(std::uint32_t peer) {
    return FormatIpv4(peer) + Cli::ConnectedBack;
}

std::string RefusedPeerWords(std::uint32_t peer) {
    return Cli::RefusedConnectionFrom + FormatIpv4(peer);
}
