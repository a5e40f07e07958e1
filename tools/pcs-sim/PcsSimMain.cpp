/*
 * Turns the command line into an exit status: help, version and refused arguments are answered
 * here, and anything else goes to RunSimulator with the parsed site.
 */
#include "PcsSimMain.h"

#include "CommandLine.h"
#include "RunSimulator.h"

#include <algorithm>

#ifndef KESTREL_VERSION
#error "KESTREL_VERSION comes from CMake's PROJECT_VERSION"
#endif

namespace {

// The refusal stays on one line whatever bytes the arguments carried.
std::string OneLine(std::string text) {
    // Without the cast, bytes from 0x80 up, such as those of UTF-8 text, would be negative where
    // char is signed and turn into '?'.
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, '?');
    return text;
}

} // namespace

std::string VersionText() {
    return std::string(PROGRAM_NAME) + ' ' + KESTREL_VERSION;
}

int PcsSimMain(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    const CommandLine commandLine = ParseCommandLine(arguments);
    // Help and version are tested before the options, so they are answered even when no options
    // were parsed.
    if (commandLine.showHelp) {
        std::fputs(UsageText().c_str(), out);
        return 0;
    }
    if (commandLine.showVersion) {
        std::fprintf(out, "%s\n", VersionText().c_str());
        return 0;
    }
    if (!commandLine.options) {
        std::fprintf(err, "%s: %s (see %s --help)\n", PROGRAM_NAME,
                     OneLine(commandLine.error).c_str(), PROGRAM_NAME);
        return 2;
    }
    return RunSimulator(commandLine.site, out);
}
