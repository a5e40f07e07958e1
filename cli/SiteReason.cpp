#include "cli/SiteReason.h"

#include "res/ComebackTexts.h"
#include "res/HandshakeEndingWords.h"
#include "res/Messages.h"
#include "res/TransferWords.h"

// The last step the PCS took says why; none when the update server never started.
std::string SiteReasonWords(const SitePcsOutcome& outcome) {
    if (outcome.notStarted)
        return WordsFor(*outcome.notStarted).reason;
    if (outcome.stopped)
        return WordsFor(FirmwareStreamOutcome::Stopped).reason;
    if (outcome.back && outcome.back->ending == ComebackEnding::NotBackInTime)
        return WordsFor(outcome.back->ending).reason;
    if (outcome.transfer)
        return WordsFor(outcome.transfer->result.outcome).reason;
    if (outcome.handshake)
        return WordsFor(*outcome.handshake).reason;
    return Messages::Reason::NoServer;
}
