#include "cli/SiteReason.h"

#include "res/Messages.h"

namespace Reason = Messages::Reason;

namespace {

const char* HandshakeReason(HandshakeEnding ending) {
    switch (ending) {
    case HandshakeEnding::WrongPassword:
        return Reason::WrongCode;
    case HandshakeEnding::Refused:
        return Reason::Refused;
    case HandshakeEnding::TimedOut:
    case HandshakeEnding::NoSocket:
        return Reason::NoAnswer;
    case HandshakeEnding::NoAdapterMatched:
        return Reason::WrongModel;
    case HandshakeEnding::SearchPastLastAdapter:
    case HandshakeEnding::AdapterAddressZero:
    case HandshakeEnding::NoLocalAddress:
        return Reason::NoAdapter;
    case HandshakeEnding::ServerNotListening:
        return Reason::NoServer;
    case HandshakeEnding::AccessSendFailed:
        return Reason::NotSent;
    case HandshakeEnding::Stopped:
        return Reason::Stopped;
    case HandshakeEnding::AccessSent:
        break;
    }
    return "";
}

const char* TransferReason(FirmwareStreamOutcome outcome) {
    switch (outcome) {
    case FirmwareStreamOutcome::NoConnection:
        return Reason::NoConnectBack;
    case FirmwareStreamOutcome::Stalled:
        return Reason::Stalled;
    case FirmwareStreamOutcome::ConnectionDown:
        return Reason::Dropped;
    case FirmwareStreamOutcome::ResetAfterLastByte:
        return Reason::ResetAtEnd;
    case FirmwareStreamOutcome::FileEndedEarly:
    case FirmwareStreamOutcome::FileReadFailed:
    case FirmwareStreamOutcome::FileChanged:
        return Reason::FileProblem;
    case FirmwareStreamOutcome::Stopped:
        return Reason::Stopped;
    case FirmwareStreamOutcome::Sent:
        break;
    }
    return "";
}

} // namespace

std::string SiteReasonWords(const SitePcsOutcome& outcome) {
    if (outcome.back && outcome.back->ending == ComebackEnding::NotBackInTime)
        return Reason::NotBack;
    if (outcome.transfer)
        return TransferReason(outcome.transfer->result.outcome);
    if (outcome.stopped)
        return Reason::Stopped;
    if (outcome.handshake)
        return HandshakeReason(outcome.handshake->ending);
    return Reason::NoServer;
}
