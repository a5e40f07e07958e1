// How one address answered a PCS scan, as a value for a front end to put into words.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

enum class ScanAnswer {
    RightModel,  // the identity read named the model this tool updates
    OtherModel,  // it named another model
    Refused,     // the connection was refused at once
    NoAnswer,    // connected, but no identity came within the reply wait
    Unreachable, // no connection within the connect wait
};

struct PcsScanAnswer {
    std::uint32_t pcs = 0; // network order
    ScanAnswer answer = ScanAnswer::Unreachable;
    std::string model; // the identity the PCS gave, when it gave one
    // From the start of the connection to the identity, or to giving up on the address.
    std::chrono::milliseconds answerTime{0};

    bool Answered() const {
        return answer == ScanAnswer::RightModel || answer == ScanAnswer::OtherModel;
    }
};
