// Where the search for the local address that reaches the PCS starts: the position after
// the last adapter that connected but did not match, kept for the update session's life.
#pragma once

#include <cstdint>

struct AdapterCursor {
    std::int32_t nIndex = 0;
    std::int32_t nEnd = 0; // the address length of the host entry (4), not the list's size
};
