#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The name the simulator is installed under, used in every message it prints.
inline constexpr const char* PROGRAM_NAME = "kestrel-pcs-sim";

// "kestrel-pcs-sim <version>", the version being the project's.
std::string VersionText();

// The whole program. --help prints the usage and --version the version on `out` (status 0);
// refused arguments get one line on `err` that points to --help (status 2); otherwise the
// simulator runs and prints its events on `out` (status 0, or 1 when the setup failed).
int PcsSimMain(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);
