// Runs a program to its end, without a shell.
#pragma once

#include <string>
#include <vector>

// What the program (arguments[0], a path) printed on standard output; throws
// std::runtime_error when it cannot start or does not exit with status 0.
std::string OutputOf(const std::vector<std::string>& arguments);
