#pragma once

#include "SimOptions.h"

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    std::optional<SimOptions> options; // set when the arguments describe a simulator to run
    bool showHelp = false;
    bool showVersion = false;
    std::string error; // why the arguments were refused
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();
