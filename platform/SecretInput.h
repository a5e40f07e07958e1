// Reads one line from standard input without echoing it on a terminal.
#pragma once

#include <optional>
#include <string>

// Null at end of input. The prompt goes to standard error, only on a terminal.
std::optional<std::string> ReadSecretLine(const char* prompt);
