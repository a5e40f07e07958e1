// The settings the program reads: the access code record (see AccessCodeSetting.h) and the
// start-up values of the two "PCS IP" fields. The program itself never writes a setting; its tools
// do.
#pragma once

#include "access/AccessCodeSetting.h"
#include "platform/Profile.h"

#include <cstdint>
#include <optional>

// Control values; a setting that is not a dotted quad falls back to the default.
std::uint32_t LoadPcsAddress();
std::uint32_t LoadBatchPcsAddress();

// Stores the start-up values of both "PCS IP" fields, as dotted text; false on failure.
bool StorePcsAddresses(std::uint32_t pcsAddress, std::uint32_t batchPcsAddress);
