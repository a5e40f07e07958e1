// The words for what a PCS did after its update, shared by the command line's lines and
// the service record.
#pragma once

#include "modbus/ComebackOutcome.h"

#include <string>

namespace Messages::Comeback {
inline constexpr const char* BackAfter = "back after ";
inline constexpr const char* NeverWentAway = "answered the whole time: it never went away";
inline constexpr const char* NotBackInTime = "went away and did not answer again in time";
} // namespace Messages::Comeback

// "back after 4 s", in whole seconds.
std::string ComebackText(const ComebackOutcome& outcome);
