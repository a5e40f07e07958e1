#pragma once

#include "SimOptions.h"

#include <cstdio>

// Sets the simulator up from the options and serves until it ends; events go to `events`.
// Returns the exit status: 0 after a normal end, 1 when the setup failed.
int RunSimulator(const SimOptions& options, std::FILE* events);
