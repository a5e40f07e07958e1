#include "CommandLine.h"
#include "RunSimulator.h"

#include <cstdio>

int main(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine({argv + 1, argv + argc});
    if (commandLine.showHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (!commandLine.options) {
        std::fprintf(stderr, "pcs-sim: %s\n%s", commandLine.error.c_str(), UsageText().c_str());
        return 2;
    }
    return RunSimulator(*commandLine.options, stdout);
}
