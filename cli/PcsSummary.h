// The closing line after several PCS were done in turn.
#pragma once

#include "cli/EventOutput.h"

#include <cstddef>

void ReportSummary(EventOutput& output, std::size_t done, std::size_t total, int status);
