// The program's settings: an INI file in the user's configuration folder.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> ReadProfileString(const std::string& key);

// Writes the setting into a file that only its owner may read; false on failure.
bool WriteProfileString(const std::string& key, const std::string& value);

std::string ProfileFilePath();
