/*
 * A PCS not watched for its return succeeds once its file is sent.
 */
#include "session/SitePcsOutcome.h"

bool SitePcsOutcome::Succeeded() const {
    if (stopped || !transfer || transfer->result.outcome != FirmwareStreamOutcome::Sent)
        return false;
    return !back || back->ending != ComebackEnding::NotBackInTime;
}
