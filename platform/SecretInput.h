// Reads one line from standard input without echoing it on a terminal.
#pragma once

#include <optional>
#include <string>

// Null at end of input, and once `stopDescriptor` (when given) becomes readable. The prompt
// goes to standard error, only on a terminal, once echo is off; a signal that ends the
// program meanwhile turns echo back on first. The caller wipes the line (WipeSecret) once it
// is used.
std::optional<std::string> ReadSecretLine(const char* prompt, int stopDescriptor = -1);
