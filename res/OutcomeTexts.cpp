#include "res/OutcomeTexts.h"

#include "platform/TextCodec.h"
#include "res/Messages.h"

namespace {

std::string RefusalText(WriteOutcome refusal, const std::string& addressLine) {
    switch (refusal) {
    case WriteOutcome::NotRemote:
        return Messages::NotRemote;
    case WriteOutcome::WrongRegister:
        return addressLine + Messages::WrongRegister;
    case WriteOutcome::DataRange:
        return addressLine + Messages::DataRange;
    case WriteOutcome::Confirmed:
    case WriteOutcome::Failed:
        break;
    }
    return Messages::BatchFailed;
}

} // namespace

const char* HandshakeEndingText(HandshakeEnding ending) {
    switch (ending) {
    case HandshakeEnding::WrongPassword:
        return Messages::WrongPassword;
    case HandshakeEnding::NoLocalAddress:
        return Messages::NoLocalIp;
    case HandshakeEnding::NoSocket:
        return Messages::MonitoringSocketFailed;
    case HandshakeEnding::TimedOut:
    case HandshakeEnding::Refused:
        return Messages::HandshakeTimeout;
    case HandshakeEnding::NoAdapterMatched:
        return Messages::ServerIpCheckFailed;
    case HandshakeEnding::SearchPastLastAdapter:
        return Messages::WirelessErr3;
    case HandshakeEnding::AdapterAddressZero:
        return Messages::WirelessErr1;
    case HandshakeEnding::AccessSent:
        return Messages::PasswordSent;
    case HandshakeEnding::ServerNotListening:
    case HandshakeEnding::Stopped:
        return "";
    case HandshakeEnding::AccessSendFailed:
        break;
    }
    return Messages::PasswordSendFailed;
}

const char* BatchConnectFailureText(ConnectOutcome outcome) {
    switch (outcome) {
    case ConnectOutcome::NoSocket:
        return Messages::MonitoringSocketFailed;
    case ConnectOutcome::Connected:
    case ConnectOutcome::TimedOut:
    case ConnectOutcome::Refused:
        break;
    }
    return Messages::BatchConnectTimeout;
}

std::string DurationWords(std::chrono::milliseconds limit) {
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

std::string ConnectWords(ConnectOutcome outcome, std::chrono::milliseconds limit) {
    switch (outcome) {
    case ConnectOutcome::Refused:
        return Messages::Cli::ConnectionRefused;
    case ConnectOutcome::NoSocket:
        return Messages::Cli::NoSocket;
    case ConnectOutcome::Connected:
    case ConnectOutcome::TimedOut:
        break;
    }
    return Messages::Cli::NoAnswerWithin + DurationWords(limit);
}

const char* SiteOutcomeText(FirmwareStreamOutcome outcome) {
    switch (outcome) {
    case FirmwareStreamOutcome::Sent:
        return Messages::FirmwareSent;
    case FirmwareStreamOutcome::ConnectionDown:
    case FirmwareStreamOutcome::Stalled:
        return Messages::ConnectionDown;
    case FirmwareStreamOutcome::Stopped:
        return Messages::Cli::TransferStopped;
    case FirmwareStreamOutcome::ResetAfterLastByte:
        return Messages::ResetAfterLastByte;
    case FirmwareStreamOutcome::NoConnection:
    case FirmwareStreamOutcome::FileEndedEarly:
    case FirmwareStreamOutcome::FileReadFailed:
    case FirmwareStreamOutcome::FileChanged:
        break;
    }
    return Messages::TransferError;
}

std::string BatchOutcomeText(const BatchRunOutcome& outcome) {
    const std::string addressLine = FileTextToUtf8(outcome.addressLine);
    switch (outcome.ending) {
    case BatchEnding::Complete:
        return Messages::BatchComplete;
    case BatchEnding::NoRegisterList:
        return Messages::NoRegisterList;
    case BatchEnding::NotANumber:
        return Messages::NotANumberInLine + std::to_string(outcome.lineNumber);
    case BatchEnding::AddressOutOfRange:
        return addressLine + Messages::WrongRegister;
    case BatchEnding::ValueOutOfRange:
        return addressLine + Messages::DataRange;
    case BatchEnding::Refused:
        return RefusalText(outcome.refusal, addressLine);
    case BatchEnding::ReadFailed:
        break;
    }
    return Messages::BatchFailed;
}

const char* NoAccessRecordText(HandshakeEnding ending) {
    if (ending == HandshakeEnding::ServerNotListening)
        return Messages::ServerEstablishFailed;
    return HandshakeEndingText(ending);
}
