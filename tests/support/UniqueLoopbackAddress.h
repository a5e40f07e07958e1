#pragma once

#include <string>

// A loopback address 127.X.Y.Z of its own for this test process and slot (0..252), so that
// tests running side by side under `ctest -j` never share an address and port. X.Y come from the
// process id, Z from the slot; 127.0.x.x, .0, .1 and .255 are never given out.
std::string UniqueLoopbackAddress(int slot);
