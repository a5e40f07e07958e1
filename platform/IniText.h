// The settings file's text: "key=value" lines in the [General] section (or before any
// section), as other INI tools write them. Editing keeps every other line byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> FindIniValue(std::string_view text, std::string_view key);

// The text with the key set to value: its first line replaced and any repeat dropped, or a
// new line at the top of the [General] section.
std::string SetIniValue(std::string_view text, std::string_view key, std::string_view value);
