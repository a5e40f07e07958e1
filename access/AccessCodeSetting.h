// The access code record as the settings file holds it; shared by the window, its tools
// and the command line.
#pragma once

#include "access/AccessCodeRecord.h"
#include "platform/Profile.h"

#include <optional>

// The stored record, or the default one when the setting is absent; null when the
// stored record is damaged, so that no password matches.
std::optional<AccessCodeRecord> LoadAccessCodeRecord();
ProfileWriteResult StoreAccessCodeRecord(const AccessCodeRecord& record);
