// The settings the program reads: the access code record and the start-up values of
// the two "PCS IP" fields. The program itself never writes a setting; its tools do.
#pragma once

#include "app/AccessCodeRecord.h"
#include "platform/Profile.h"

#include <cstdint>
#include <optional>

// The stored record, or the default one when the setting is absent; null when the
// stored record is damaged, so that no password matches.
std::optional<AccessCodeRecord> LoadAccessCodeRecord();
ProfileWriteResult StoreAccessCodeRecord(const AccessCodeRecord& record);

// Control values; a setting that is not a dotted quad falls back to the default.
std::uint32_t LoadPcsAddress();
std::uint32_t LoadBatchPcsAddress();

// Stores the start-up values of both "PCS IP" fields, as dotted text; false on failure.
bool StorePcsAddresses(std::uint32_t pcsAddress, std::uint32_t batchPcsAddress);
