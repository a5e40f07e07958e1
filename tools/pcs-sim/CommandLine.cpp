/*
 * Turns the arguments into one set of options for each simulated PCS. ParseCommandLine looks up a
 * rule for each argument and TakeOption files it in ParsedArguments, either as common or, after
 * --for, as targeted at some addresses. Only when all arguments are read does BuildSite check them
 * together and build each PCS from the common options plus its targeted ones. Helpers return an
 * error text, empty when fine, and the first error found refuses the whole command line.
 */
#include "CommandLine.h"

#include "AddressList.h"
#include "Ipv4Text.h"
#include "OptionRules.h"

#include <algorithm>
#include <set>

namespace {

// An option that --for gives to some PCS of the site only.
struct TargetedOption {
    std::vector<std::uint32_t> addresses;
    // Points at the rule FindRule returned, which must stay in place until BuildPcs applies it.
    const OptionRule* rule;
    std::string value;
};

struct ParsedArguments {
    SimOptions common; // the options given to every PCS
    // Names of the common options given, so that CheckCombination can tell a given option from a
    // default value. The views refer to the rules' own names.
    std::set<std::string_view> seen;
    std::string addressText; // every --address value, joined by commas
    // The addresses of a --for that still waits for its option. If it is still set when the
    // arguments run out, BuildSite refuses them.
    std::optional<std::vector<std::uint32_t>> pendingFor;
    std::vector<TargetedOption> targeted;
};

CommandLine Refused(std::string error) {
    CommandLine commandLine;
    commandLine.error = std::move(error);
    return commandLine;
}

// Handles --address and treats any other special rule as --for. Each --address value is parsed
// here on its own to report errors early, then again by BuildSite in the joined text, which finds
// duplicates and excess across several --address options.
std::string TakeSpecial(ParsedArguments& parsed, const OptionRule& rule, std::string_view value) {
    if (rule.name == "--address") {
        const AddressList list = ParseAddressList(value);
        if (!list.error.empty()) {
            return "--address: " + list.error;
        }
        if (!parsed.addressText.empty()) {
            parsed.addressText += ',';
        }
        parsed.addressText += value;
        return {};
    }
    AddressList list = ParseAddressList(value);
    if (!list.error.empty()) {
        return "--for: " + list.error;
    }
    parsed.pendingFor = std::move(list.addresses);
    return {};
}

// Takes one option and its value; returns an error text, empty when fine.
std::string TakeOption(ParsedArguments& parsed, const OptionRule& rule, std::string_view value) {
    // Also refuses a second --for straight after the first, since --for is itself a special
    // option.
    if (parsed.pendingFor && rule.scope != OptionScope::Pcs) {
        return "--for cannot go with " + std::string(rule.name) +
               ": it is not an option of one PCS";
    }
    if (rule.scope == OptionScope::Special) {
        return TakeSpecial(parsed, rule, value);
    }
    // The rule works on a copy, so a refused value leaves the common options as they were. For a
    // targeted option this is only a trial of the value: the copy is dropped and BuildPcs applies
    // the rule again.
    SimOptions checked = parsed.common;
    if (std::string error = rule.apply(checked, value); !error.empty()) {
        return std::string(rule.name) + ": " + error;
    }
    if (parsed.pendingFor) {
        parsed.targeted.push_back({std::move(*parsed.pendingFor), &rule, std::string(value)});
        // One --for covers just the next option; the one after that is common again. The
        // moved-from optional still counts as set until it is reset.
        parsed.pendingFor.reset();
        return {};
    }
    parsed.common = std::move(checked);
    parsed.seen.insert(rule.name);
    return {};
}

std::string CheckLoopback(const std::vector<std::uint32_t>& site, bool allowNonLoopback) {
    for (const std::uint32_t address : site) {
        if (!IsLoopback(address) && !allowNonLoopback) {
            return "--address " + FormatIpv4(address) +
                   " is outside 127.0.0.0/8; add --allow-non-loopback to use it";
        }
    }
    return {};
}

std::string CheckCombination(const SimOptions& options, const std::set<std::string_view>& seen) {
    // True when exactly one of the two was given.
    if (seen.contains("--pause-after") != seen.contains("--pause-ms")) {
        return "--pause-after and --pause-ms go together";
    }
    // The fault modes that --fault-from and --fault-times can go with; None, WrongEcho and Refuse
    // are left out.
    const bool perRequestFault = options.fault != FaultMode::None &&
                                 options.fault != FaultMode::WrongEcho &&
                                 options.fault != FaultMode::Refuse;
    if ((seen.contains("--fault-from") || seen.contains("--fault-times")) && !perRequestFault) {
        return "--fault-from and --fault-times go with --fault silent, close-on-request, "
               "garbage, late or split";
    }
    if (options.discardFirmware && options.keepFirmware) {
        return "--discard keeps nothing: it cannot go with --keep-firmware";
    }
    if (options.firmwareSize && !options.restartAfterFirmware) {
        return "--firmware-size goes with --restart-after-firmware";
    }
    return {};
}

// The options of the PCS at `address`: the common ones, then the --for ones meant for it.
std::string BuildPcs(const ParsedArguments& parsed, std::uint32_t address, SimOptions& options) {
    options = parsed.common;
    options.address = address;
    std::set<std::string_view> seen = parsed.seen;
    // Runs in command-line order on top of the common options, so where two options set the same
    // field the later one wins, and a targeted one wins over a common one.
    for (const TargetedOption& option : parsed.targeted) {
        if (std::ranges::find(option.addresses, address) != option.addresses.end()) {
            // The value already passed its trial in TakeOption, so the returned text is not read
            // here.
            option.rule->apply(options, option.value);
            seen.insert(option.rule->name);
        }
    }
    return CheckCombination(options, seen);
}

std::string CheckTargets(const ParsedArguments& parsed, const std::vector<std::uint32_t>& site) {
    for (const TargetedOption& option : parsed.targeted) {
        for (const std::uint32_t address : option.addresses) {
            if (std::ranges::find(site, address) == site.end()) {
                return "--for " + FormatIpv4(address) + ": not an address of --address";
            }
        }
    }
    return {};
}

// A common --keep-firmware is copied to every PCS, so with two or more addresses it is refused
// here as a repeated path.
std::string CheckKeptPaths(const std::vector<SimOptions>& site) {
    std::set<std::string> paths;
    for (const SimOptions& options : site) {
        if (options.keepFirmware && !paths.insert(*options.keepFirmware).second) {
            return "--keep-firmware " + *options.keepFirmware +
                   ": each PCS needs a path of its own (--for ADDRESS --keep-firmware PATH)";
        }
    }
    return {};
}

std::string BuildSite(const ParsedArguments& parsed, std::vector<SimOptions>& site) {
    if (parsed.addressText.empty()) {
        return "--address is required";
    }
    if (parsed.pendingFor) {
        return "--for needs an option after its addresses";
    }
    const AddressList list = ParseAddressList(parsed.addressText);
    if (!list.error.empty()) {
        return "--address: " + list.error;
    }
    // All three checks run while the list is built; the loop then reports the first error in this
    // order. The common options are checked alone first, so a --for option cannot supply the
    // missing half of a common pair.
    for (std::string error :
         {CheckLoopback(list.addresses, parsed.common.allowNonLoopback),
          CheckTargets(parsed, list.addresses), CheckCombination(parsed.common, parsed.seen)}) {
        if (!error.empty()) {
            return error;
        }
    }
    for (const std::uint32_t address : list.addresses) {
        // The reference stays valid through this pass, as the vector next grows in the following
        // one.
        SimOptions& options = site.emplace_back();
        if (std::string error = BuildPcs(parsed, address, options); !error.empty()) {
            // With a single PCS the address would add nothing to the message, so it is left out.
            return list.addresses.size() == 1 ? error : "for " + FormatIpv4(address) + ": " + error;
        }
    }
    return CheckKeptPaths(site);
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Help and version return a fresh result at once, without the checks in BuildSite. A bad
        // option before them is still refused first, because arguments are taken from left to
        // right.
        CommandLine commandLine;
        commandLine.showHelp = arguments[i] == "--help" || arguments[i] == "-h";
        commandLine.showVersion = arguments[i] == "--version";
        if (commandLine.showHelp || commandLine.showVersion) {
            return commandLine;
        }
        const OptionRule* rule = FindRule(arguments[i]);
        if (rule == nullptr) {
            return Refused("unknown option " + arguments[i]);
        }
        if (rule->takesValue && i + 1 == arguments.size()) {
            return Refused(std::string(rule->name) + " needs a value");
        }
        // The next argument is taken as the value whatever it looks like: "--address --help" hands
        // "--help" to --address and shows no help. The view points into `arguments`.
        const std::string_view value = rule->takesValue ? arguments[++i] : std::string_view{};
        if (std::string error = TakeOption(parsed, *rule, value); !error.empty()) {
            return Refused(error);
        }
    }
    CommandLine commandLine;
    if (std::string error = BuildSite(parsed, commandLine.site); !error.empty()) {
        return Refused(error);
    }
    // The front exists: a parse without error adds at least one address, and each address gives
    // one entry.
    commandLine.options = commandLine.site.front();
    return commandLine;
}

// The first two names are added by hand because ParseCommandLine answers them before it looks at
// the rules.
std::vector<std::string> KnownOptions() {
    std::vector<std::string> names = {"--help", "--version"};
    for (const OptionRule& rule : AllRules()) {
        names.emplace_back(rule.name);
    }
    return names;
}
