#pragma once

#include <map>
#include <string>
#include <string_view>

// Top-level fields of one JSON object: strings without their quotes and escapes, numbers and
// booleans as their text, nested objects and arrays as their raw text. Parsing stops at the
// first malformed place and keeps what came before.
std::map<std::string, std::string> ParseFlatJsonObject(std::string_view text);
