#pragma once

#include <cstdio>
#include <cstdlib>

// Assertions are compiled out in release builds; this check always runs, and aborting lets
// libFuzzer keep the input that broke the invariant.
inline void FuzzRequire(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "Invariant broken: %s\n", invariant);
        std::abort();
    }
}
