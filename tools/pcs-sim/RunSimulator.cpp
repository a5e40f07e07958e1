/*
 * Builds a simulator from the options of a site and runs it, turning exceptions into an error
 * event and status 1. The PCS are set up one after the other, and Run starts once all have been
 * added, so the first failure ends the whole setup.
 */
#include "RunSimulator.h"

#include "EventLog.h"
#include "Ipv4Text.h"
#include "RegisterDefinitions.h"
#include "Simulator.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    // The test is on the input stream: a file that cannot be opened fails it, while an empty one
    // passes and gives an empty text.
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return contents.str();
}

RegisterMap BuildRegisterMap(const SimOptions& options) {
    // The default registers apply when neither source is given; an empty file given alone leaves
    // the PCS without registers.
    if (options.registers.empty() && !options.registersFile) {
        return RegisterMap::Default();
    }
    RegisterMap map;
    for (const RegisterRange& range : options.registers) {
        map.Define(range);
    }
    if (options.registersFile) {
        const RegisterFileContents contents =
            ParseRegisterFile(ReadWholeFile(*options.registersFile));
        if (!contents.error.empty()) {
            throw std::runtime_error(*options.registersFile + ": " + contents.error);
        }
        // The file comes after the options, so its range wins where both define an address.
        for (const RegisterRange& range : contents.ranges) {
            map.Define(range);
        }
    }
    return map;
}

// Found out before listening rather than when the firmware is already arriving.
void CheckKeepFirmwareWritable(const SimOptions& options) {
    // Opening creates the file, or empties the one that is there.
    if (options.keepFirmware && !std::ofstream(*options.keepFirmware, std::ios::binary)) {
        throw std::runtime_error("cannot write " + *options.keepFirmware);
    }
}

} // namespace

int RunSimulator(const std::vector<SimOptions>& site, std::FILE* events) {
    try {
        // The site must have at least one entry, as front() is read before the loop.
        Simulator simulator(site.front().lifetime);
        for (const SimOptions& options : site) {
            const EventLog log(events, FormatIpv4(options.address));
            try {
                CheckKeepFirmwareWritable(options);
                simulator.AddPcs(options, BuildRegisterMap(options), log);
            } catch (const std::exception& failure) {
                // This log carries the address of the PCS whose setup failed, which the outer
                // handler does not know.
                log.Print(JsonLine().AddText("event", "error").AddText("what", failure.what()));
                return 1;
            }
        }
        simulator.Run();
        return 0;
    } catch (const std::exception& failure) {
        EventLog(events).Print(
            JsonLine().AddText("event", "error").AddText("what", failure.what()));
        return 1;
    }
}

int RunSimulator(const SimOptions& options, std::FILE* events) {
    return RunSimulator(std::vector<SimOptions>{options}, events);
}
