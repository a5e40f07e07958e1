// How long a PCS may acknowledge nothing before its transfer ends: the `StallSeconds`
// setting, shared by both front ends.
#pragma once

#include <chrono>

inline constexpr std::chrono::seconds kDefaultStallLimit{60};
// A limit longer than a day would hide a hung PCS for the rest of a site visit.
inline constexpr std::chrono::seconds kLongestStallLimit{24 * 3600};

// The setting when it holds a whole number of seconds from 1 to a day, else the default.
std::chrono::seconds LoadStallLimit();
