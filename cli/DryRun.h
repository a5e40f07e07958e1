// write --dry-run: what a write would send to one PCS it reached, shown pair by pair.
#pragma once

#include "cli/EventOutput.h"
#include "modbus/RegisterList.h"

void ReportDryRun(EventOutput& output, const std::string& pcs, const RegisterList& pairs);
