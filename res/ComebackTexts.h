// The words for what a PCS did after its update: a row for each ending, for the command line's
// lines and the service record. The window does not watch for it.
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

struct ComebackWords {
    // For a PCS that came back, the words before its seconds.
    const char* text = "";
    // The PCS's word in the command line's table and outcome event, and why it failed.
    const char* word = "";
    const char* reason = "";
    // The record's word in place of the transfer's; empty where the transfer's stands.
    const char* journalWord = "";
    int exitStatus = 0;
};

// An empty row for a value that has none.
ComebackWords WordsFor(ComebackEnding ending);

// "back after 4 s", in whole seconds.
std::string ComebackText(const ComebackOutcome& outcome);
