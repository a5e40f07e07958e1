// Whether a path names a file the program can read, asked before anything is connected.
#pragma once

#include <optional>
#include <string>

// Null for a readable regular file (a symbolic link to one counts); otherwise the reason, as
// "no such file" or "not a regular file".
std::optional<std::string> UnreadableFileReason(const std::string& path);
