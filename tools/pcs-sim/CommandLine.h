#pragma once

#include "SimOptions.h"

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    // The options of the first PCS, the only one unless --address names several; set when the
    // arguments describe a simulator to run.
    std::optional<SimOptions> options;
    // Every PCS of the site in the order --address names them, each with its own address and
    // the --for options meant for it; the first is `options`.
    std::vector<SimOptions> site;
    bool showHelp = false;
    bool showVersion = false;
    std::string error; // why the arguments were refused
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();
// Every option the parser knows, --help and --version included.
std::vector<std::string> KnownOptions();
