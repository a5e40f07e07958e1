// The command line's exit statuses; each outcome's table in res/ names its own.
#pragma once

#include <algorithm>

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1; // a PCS refused or a step failed
inline constexpr int kExitUsage = 2;  // wrong arguments, or a file that cannot be used
inline constexpr int kExitInterrupted = 130;

// Several PCS in turn end with the worst of their statuses.
inline int WorseStatus(int left, int right) {
    return std::max(left, right);
}
