#pragma once

#include "SimOptions.h"

#include <cstdio>
#include <vector>

// Sets up one simulated PCS for each options, each on its own address, and serves them until
// the site ends; events go to `events`. Every PCS shares the lifetime of the first.
// Returns the exit status: 0 after a normal end, 1 when the setup failed.
int RunSimulator(const std::vector<SimOptions>& site, std::FILE* events);
int RunSimulator(const SimOptions& options, std::FILE* events);
