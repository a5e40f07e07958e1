// Access codes for tests, made fresh for every process so that no code sits in a source.
#pragma once

#include <string>

// Three capital letters and six digits, the form of a factory code; random.
std::string GeneratedAccessCode();
