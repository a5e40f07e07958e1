// The words for what a PCS did after its update, shared by the command line's lines and
// the service record.
#pragma once

#include "modbus/ComebackOutcome.h"

#include <string>

namespace Messages::Comeback {
inline constexpr const char* BackAfter = "back after ";
inline constexpr const char* NeverWentAway = "answered the whole time: it never went away";
inline constexpr const char* NotBackInTime = "went away and did not answer again in time";
// A PCS's outcome in the table and its outcome event when it was watched; one that came back
// is "updated" like any other.
inline constexpr const char* OutcomeNeverWentAway = "never went away";
inline constexpr const char* OutcomeNotBackInTime = "not back in time";
} // namespace Messages::Comeback

// "back after 4 s", in whole seconds.
std::string ComebackText(const ComebackOutcome& outcome);
