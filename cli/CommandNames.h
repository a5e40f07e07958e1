// The command line's command words, and the one a misspelt word was most likely meant as.
#pragma once

#include "cli/CliRequest.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// check, write, update, journal, scan and help.
std::optional<CliCommand> CommandNamed(std::string_view word);
std::string_view CommandWord(CliCommand command);

// Levenshtein distance: insertions, deletions and substitutions, one each.
std::size_t EditDistance(std::string_view from, std::string_view to);
// The command word at most two edits away, the nearest first; null when none is.
std::optional<std::string> NearestCommand(std::string_view word);
