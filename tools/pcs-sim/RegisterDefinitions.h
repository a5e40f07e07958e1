#pragma once

#include "RegisterMap.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "ADDR:MIN:MAX" as given on the command line, decimal.
std::optional<RegisterRange> ParseRegisterOption(std::string_view text);

struct RegisterFileContents {
    std::vector<RegisterRange> ranges;
    std::string error; // empty when every line was understood
};

// Lines "ADDR MIN MAX" (decimal, blanks or tabs between), '#' starts a comment.
RegisterFileContents ParseRegisterFile(std::string_view text);
