// A firmware update against a PCS that misbehaves, with a timer that tells whether the
// window kept handling events while UPDATE NOW ran.
#pragma once

#include "FirmwareUpdateFixture.h"

#include <cstddef>
#include <string>
#include <vector>

class FirmwareFaultFixture : public FirmwareUpdateFixture {
protected:
    // Replaces the PCS by one with these options and repeats the handshake until it has
    // connected.
    void ReconnectPcs(std::vector<std::string> pcsOptions = {});
    // Clicks UPDATE NOW and returns how often a zero-interval timer fired during the click.
    std::size_t UpdateNowCountingTicks();
};
