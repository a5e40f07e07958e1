#include "CommandLine.h"

#include "DecimalText.h"
#include "HexText.h"
#include "Ipv4Text.h"
#include "RegisterDefinitions.h"

#include <array>
#include <charconv>
#include <set>

namespace {

constexpr std::size_t ACCESS_CODE_LENGTH = 9;
constexpr std::size_t MAX_STATUS_BYTES = 4096;
constexpr std::size_t MAX_GARBAGE_SIZE = 4096;
constexpr std::uint64_t MAX_STATUS_FLOOD = std::uint64_t{1} << 30;
constexpr double MAX_LIFETIME_SECONDS = 7 * 24 * 3600;

// Each rule stores its value into the options and returns an error text, empty when fine.
using ApplyRule = std::string (*)(SimOptions&, std::string_view);

struct OptionRule {
    std::string_view name;
    bool takesValue;
    ApplyRule apply;
};

template <typename Number>
std::string StoreNumber(Number& target, std::string_view value, std::uint64_t minimum,
                        std::uint64_t maximum) {
    const auto number = ParseDecimal(value, maximum);
    if (!number || *number < minimum) {
        return "expected a number from " + std::to_string(minimum) + " to " +
               std::to_string(maximum);
    }
    target = static_cast<Number>(*number);
    return {};
}

std::string StoreLimit(std::optional<std::uint64_t>& target, std::string_view value,
                       std::uint64_t minimum) {
    std::uint64_t number = 0;
    std::string error = StoreNumber(number, value, minimum, UINT64_MAX);
    target = number;
    return error;
}

std::string StoreAddress(SimOptions& options, std::string_view value) {
    const auto address = ParseIpv4(value);
    if (!address) {
        return "expected a dotted IPv4 address";
    }
    options.address = *address;
    return {};
}

std::string StoreIdentityFor(SimOptions& options, std::string_view value) {
    const std::size_t equals = value.find('=');
    const auto source = ParseIpv4(value.substr(0, equals));
    if (equals == std::string_view::npos || !source) {
        return "expected ADDR=TEXT";
    }
    options.identityForSource[*source] = std::string(value.substr(equals + 1));
    return {};
}

std::string StoreRemote(SimOptions& options, std::string_view value) {
    if (value != "on" && value != "off") {
        return "expected on or off";
    }
    options.remoteMode = value == "on";
    return {};
}

std::string StoreRegister(SimOptions& options, std::string_view value) {
    const auto range = ParseRegisterOption(value);
    if (!range) {
        return "expected ADDR:MIN:MAX, decimal 0..65535, MIN not above MAX";
    }
    options.registers.push_back(*range);
    return {};
}

std::string StoreAccessCode(SimOptions& options, std::string_view value) {
    if (value.size() != ACCESS_CODE_LENGTH) {
        return "expected exactly 9 characters";
    }
    options.accessCode = std::string(value);
    return {};
}

std::string StoreStatus(SimOptions& options, std::vector<std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > MAX_STATUS_BYTES) {
        return "expected 1 to 4096 bytes";
    }
    options.statusMessages.push_back(std::move(bytes));
    return {};
}

std::string StoreStatusText(SimOptions& options, std::string_view value) {
    return StoreStatus(options, {value.begin(), value.end()});
}

std::string StoreStatusHex(SimOptions& options, std::string_view value) {
    const auto bytes = ParseHex(value);
    return bytes ? StoreStatus(options, *bytes) : "expected an even number of hex digits";
}

std::string StoreFault(SimOptions& options, std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, FaultMode>, 7> MODES = {{
        {"silent", FaultMode::Silent},
        {"close-on-request", FaultMode::CloseOnRequest},
        {"wrong-echo", FaultMode::WrongEcho},
        {"refuse", FaultMode::Refuse},
        {"garbage", FaultMode::Garbage},
        {"late", FaultMode::Late},
        {"split", FaultMode::Split},
    }};
    for (const auto& [name, mode] : MODES) {
        if (value == name) {
            options.fault = mode;
            return {};
        }
    }
    return "expected silent, close-on-request, wrong-echo, refuse, garbage, late or split";
}

std::string StoreGarbageHex(SimOptions& options, std::string_view value) {
    const auto bytes = ParseHex(value);
    if (!bytes || bytes->size() > MAX_GARBAGE_SIZE) {
        return "expected an even number of hex digits, at most 4096 bytes";
    }
    options.garbageBytes = *bytes;
    return {};
}

std::string StoreLifetime(SimOptions& options, std::string_view value) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc{} || end != value.data() + value.size() || !(seconds > 0) ||
        seconds > MAX_LIFETIME_SECONDS) {
        return "expected a number of seconds above 0";
    }
    options.lifetime = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
    return {};
}

constexpr std::array<OptionRule, 31> RULES = {{
    {"--address", true, StoreAddress},
    {"--port", true,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.port, v, 0, 65535);
     }},
    {"--allow-non-loopback", false,
     [](SimOptions& o, std::string_view) {
         o.allowNonLoopback = true;
         return std::string{};
     }},
    {"--identity", true,
     [](SimOptions& o, std::string_view v) {
         o.identity = v;
         return std::string{};
     }},
    {"--identity-for", true, StoreIdentityFor},
    {"--remote", true, StoreRemote},
    {"--register", true, StoreRegister},
    {"--registers", true,
     [](SimOptions& o, std::string_view v) {
         o.registersFile = std::string(v);
         return std::string{};
     }},
    {"--access-code", true, StoreAccessCode},
    {"--update-port", true,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.updatePort, v, 1, 65535);
     }},
    {"--no-connect-back", false,
     [](SimOptions& o, std::string_view) {
         o.connectBack = false;
         return std::string{};
     }},
    {"--connect-twice", false,
     [](SimOptions& o, std::string_view) {
         o.connectTwice = true;
         return std::string{};
     }},
    {"--keep-firmware", true,
     [](SimOptions& o, std::string_view v) {
         o.keepFirmware = std::string(v);
         return std::string{};
     }},
    {"--discard", false,
     [](SimOptions& o, std::string_view) {
         o.discardFirmware = true;
         return std::string{};
     }},
    {"--report-every", true,
     [](SimOptions& o, std::string_view v) {
         return StoreLimit(o.reportEvery, v, 1);
     }},
    {"--status-text", true, StoreStatusText},
    {"--status-hex", true, StoreStatusHex},
    {"--fault", true, StoreFault},
    {"--garbage-size", true,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.garbageSize, v, 0, MAX_GARBAGE_SIZE);
     }},
    {"--fault-from", true,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.faultFrom, v, 0, UINT64_MAX);
     }},
    {"--fault-times", true,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.faultTimes, v, 1, UINT64_MAX);
     }},
    {"--fault-delay-ms", true,
     [](SimOptions& o, std::string_view v) {
         std::uint32_t ms = 0;
         std::string error = StoreNumber(ms, v, 1, 600'000);
         o.faultDelay = std::chrono::milliseconds(ms);
         return error;
     }},
    {"--garbage-hex", true, StoreGarbageHex},
    {"--status-flood", true,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.statusFlood, v, 1, MAX_STATUS_FLOOD);
     }},
    {"--drop-after", true,
     [](SimOptions& o, std::string_view v) {
         return StoreLimit(o.readLimits.dropAfter, v, 0);
     }},
    {"--read-rate", true,
     [](SimOptions& o, std::string_view v) {
         return StoreLimit(o.readLimits.bytesPerSecond, v, 1);
     }},
    {"--pause-after", true,
     [](SimOptions& o, std::string_view v) {
         return StoreLimit(o.readLimits.pauseAfter, v, 0);
     }},
    {"--pause-ms", true,
     [](SimOptions& o, std::string_view v) {
         std::uint32_t ms = 0;
         std::string error = StoreNumber(ms, v, 1, 3'600'000);
         o.readLimits.pause = std::chrono::milliseconds(ms);
         return error;
     }},
    {"--receive-buffer", true,
     [](SimOptions& o, std::string_view v) {
         int bytes = 0;
         std::string error = StoreNumber(bytes, v, 1, 64 * 1024 * 1024);
         o.receiveBuffer = bytes;
         return error;
     }},
    {"--dump-registers", false,
     [](SimOptions& o, std::string_view) {
         o.dumpRegisters = true;
         return std::string{};
     }},
    {"--lifetime", true, StoreLifetime},
}};

const OptionRule* FindRule(std::string_view name) {
    for (const OptionRule& rule : RULES) {
        if (rule.name == name) {
            return &rule;
        }
    }
    return nullptr;
}

std::string CheckCombination(const SimOptions& options, const std::set<std::string_view>& seen) {
    if (!seen.contains("--address")) {
        return "--address is required";
    }
    if (!IsLoopback(options.address) && !options.allowNonLoopback) {
        return "--address " + FormatIpv4(options.address) +
               " is outside 127.0.0.0/8; add --allow-non-loopback to use it";
    }
    if (seen.contains("--pause-after") != seen.contains("--pause-ms")) {
        return "--pause-after and --pause-ms go together";
    }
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
    return {};
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    SimOptions options;
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--help" || arguments[i] == "-h") {
            return {std::nullopt, true, false, {}};
        }
        if (arguments[i] == "--version") {
            return {std::nullopt, false, true, {}};
        }
        const OptionRule* rule = FindRule(arguments[i]);
        if (rule == nullptr) {
            return {std::nullopt, false, false, "unknown option " + arguments[i]};
        }
        if (rule->takesValue && i + 1 == arguments.size()) {
            return {std::nullopt, false, false, std::string(rule->name) + " needs a value"};
        }
        const std::string_view value = rule->takesValue ? arguments[++i] : std::string_view{};
        if (std::string error = rule->apply(options, value); !error.empty()) {
            return {std::nullopt, false, false, std::string(rule->name) + ": " + error};
        }
        seen.insert(rule->name);
    }
    if (std::string error = CheckCombination(options, seen); !error.empty()) {
        return {std::nullopt, false, false, error};
    }
    return {options, false, false, {}};
}

std::string UsageText() {
    return R"(Usage: kestrel-pcs-sim --address IPV4 [options]
A simulated PCS: answers Modbus TCP, takes the access message and receives the firmware stream.
Events are printed on standard output, one JSON object a line.

  --address IPV4            listen address (127.0.0.0/8 unless --allow-non-loopback)
  --port N                  Modbus port (default 502; 0 picks a free port)
  --allow-non-loopback      allow a listen or update-server address outside 127.0.0.0/8
  --identity TEXT           identity answered from registers 0x0011.. (default MVQ417)
  --identity-for ADDR=TEXT  identity for connections from source ADDR (repeatable)
  --remote on|off           remote mode; when off every write is refused (default on)
  --register ADDR:MIN:MAX   a writable register (repeatable)
  --registers FILE          writable registers, lines "ADDR MIN MAX", '#' comments
                            (without either: registers 4096..4351, each 0..65535)
  --access-code CODE        the 9-character access code (without it every access is refused)
  --update-port N           port of the update server to connect back to (default 6000)
  --no-connect-back         take the access message but never connect back
  --connect-twice           connect back twice
  --keep-firmware PATH      keep the received firmware (connection N>1 in PATH.N)
  --discard                 count the firmware without hashing or keeping it (reports
                            then carry no sha256)
  --report-every N          report the firmware count as soon as each further N bytes
                            have arrived, instead of after each pause in the stream
  --status-text TEXT        status text sent on the firmware connection (repeatable)
  --status-hex HEX          status bytes sent on the firmware connection (repeatable)
  --status-flood N          stream N bytes of text, the digits 0-9 over and over, on
                            each firmware connection as fast as the tool takes them
  --fault MODE              silent, close-on-request, wrong-echo, refuse, garbage,
                            late (answer after --fault-delay-ms) or split (send the
                            reply's header, pause --fault-delay-ms, then the rest)
  --fault-from K            answer the first K requests normally, then apply --fault
  --fault-times N           apply --fault to N requests only, then answer normally again
  --fault-delay-ms MS       delay of late and split replies (default 3500)
                            (silent, close-on-request or garbage)
  --garbage-size N          bytes of each garbage reply (default 12)
  --garbage-hex HEX         these bytes as each garbage reply, instead of random ones
  --drop-after N            close the firmware connection after N bytes
  --read-rate N             read the firmware at about N bytes a second
  --pause-after N           stop reading the firmware after N bytes ...
  --pause-ms M              ... for M milliseconds
  --receive-buffer N        receive buffer of each firmware connection, in bytes (the
                            kernel may round it; the firmware_connected event tells)
  --dump-registers          print the register values at exit
  --lifetime SECONDS        end after this long (default 600)
  --help                    this text
  --version                 print the version and exit
)";
}
