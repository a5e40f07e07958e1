// What this test process holds right now, read from /proc/self.
#pragma once

#include <cstddef>

std::size_t OpenDescriptorCount();
// Resident memory now and its peak, in KiB.
std::size_t ResidentKib();
std::size_t PeakResidentKib();
// Starts the peak over from the memory resident now.
void ResetPeakResident();
// False under AddressSanitizer, whose quarantine keeps freed memory resident: growth then
// tells nothing about the program.
bool ResidentMemoryShowsGrowth();
