/*
 * Holds the table of command line options and the functions that check a value and store it in the
 * options. Each function returns an empty string on success, or a text saying what was expected.
 * Values that share a form go through common helpers for numbers, limits, seconds and hex. Callers
 * find an entry by name with FindRule or walk the whole table with AllRules.
 */
#include "OptionRules.h"

#include "DecimalText.h"
#include "HexText.h"
#include "Ipv4Text.h"
#include "RegisterDefinitions.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr std::size_t ACCESS_CODE_LENGTH = 9;
constexpr std::size_t MAX_STATUS_BYTES = 4096;
constexpr std::size_t MAX_GARBAGE_SIZE = 4096;
constexpr std::uint64_t MAX_STATUS_FLOOD = std::uint64_t{1} << 30;
constexpr double MAX_LIFETIME_SECONDS = 7 * 24 * 3600;
constexpr auto DEFAULT_RESTART_DOWN = std::chrono::milliseconds(10'000);

// Stores the number only if it lies within both bounds; otherwise `target` keeps its old value.
// `maximum` must fit into Number, since the cast does not check.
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
    // The target is set on failure too, to 0, so callers must go by the returned text and not by
    // whether the limit is present.
    target = number;
    return error;
}

std::string StoreIdentityFor(SimOptions& options, std::string_view value) {
    // Only the first '=' splits, so the identity text may contain more of them. Without one,
    // substr takes the whole value and the test below refuses it.
    const std::size_t equals = value.find('=');
    const auto source = ParseIpv4(value.substr(0, equals));
    if (equals == std::string_view::npos || !source) {
        return "expected ADDR=TEXT";
    }
    // Giving the same address again replaces its earlier text.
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
    // The option can be repeated; each use adds a range.
    options.registers.push_back(*range);
    return {};
}

std::string StoreAccessCode(SimOptions& options, std::string_view value) {
    // The size counts bytes, so a character that takes two bytes in UTF-8 counts twice.
    if (value.size() != ACCESS_CODE_LENGTH) {
        return "expected exactly 9 characters";
    }
    options.accessCode = std::string(value);
    return {};
}

std::string StoreStatus(SimOptions& options, std::vector<std::uint8_t> bytes) {
    // Both the text and the hex option end here, so they share these limits and add to one list in
    // the order given.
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
    // Empty hex text parses without error and is then refused by StoreStatus, which wants at least
    // one byte.
    return bytes ? StoreStatus(options, *bytes) : "expected an even number of hex digits";
}

std::string StoreFault(SimOptions& options, std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, FaultMode>, 8> MODES = {{
        {"none", FaultMode::None},
        {"silent", FaultMode::Silent},
        {"close-on-request", FaultMode::CloseOnRequest},
        {"wrong-echo", FaultMode::WrongEcho},
        {"refuse", FaultMode::Refuse},
        {"garbage", FaultMode::Garbage},
        {"late", FaultMode::Late},
        {"split", FaultMode::Split},
    }};
    // Names must match exactly, including case; on no match the earlier mode stays.
    for (const auto& [name, mode] : MODES) {
        if (value == name) {
            options.fault = mode;
            return {};
        }
    }
    return "expected none, silent, close-on-request, wrong-echo, refuse, garbage, late or split";
}

std::string StoreGarbageHex(SimOptions& options, std::string_view value) {
    const auto bytes = ParseHex(value);
    // The limit is on bytes, so up to 8192 digits pass. Empty text is accepted and means a garbage
    // reply of no bytes.
    if (!bytes || bytes->size() > MAX_GARBAGE_SIZE) {
        return "expected an even number of hex digits, at most 4096 bytes";
    }
    options.garbageBytes = *bytes;
    return {};
}

// Decimal seconds, a fraction allowed, up to a week; 0 only when `zeroAllowed`.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view value, bool zeroAllowed) {
    double seconds = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // Comparing `end` refuses trailing text such as "5s". The negated test also catches "nan",
    // which from_chars accepts and which fails every comparison; "inf" is stopped by the upper
    // limit.
    if (error != std::errc{} || end != value.data() + value.size() || !(seconds >= 0) ||
        (seconds == 0 && !zeroAllowed) || seconds > MAX_LIFETIME_SECONDS) {
        return std::nullopt;
    }
    // Rounding up keeps a tiny positive time from becoming zero: 0.0001 seconds gives 1 ms.
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
}

std::string StoreLifetime(SimOptions& options, std::string_view value) {
    const auto lifetime = ParseSeconds(value, false);
    if (!lifetime) {
        return "expected a number of seconds above 0";
    }
    options.lifetime = *lifetime;
    return {};
}

// "off", or "DELAY[,DOWN]" with DOWN a number of seconds or "never".
std::string StoreRestart(SimOptions& options, std::string_view value) {
    if (value == "off") {
        // Clears any plan set before, so a later "off" overrides an earlier delay.
        options.restartAfterFirmware.reset();
        return {};
    }
    const std::size_t comma = value.find(',');
    // Without a comma, substr takes the whole value as the delay. Zero is allowed here but not for
    // the down time.
    const auto delay = ParseSeconds(value.substr(0, comma), true);
    const std::string_view downText =
        comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
    // No comma means the default of 10 seconds. "never" is not a number, so it leaves `down`
    // empty, just as a bad number does.
    const auto down = comma == std::string_view::npos ? std::optional(DEFAULT_RESTART_DOWN)
                                                      : ParseSeconds(downText, false);
    // The text tells the two empty cases apart: "5,never" passes, while "5,0" and "5," are
    // refused.
    if (!delay || (!down && downText != "never")) {
        return "expected off or SECONDS[,DOWN_SECONDS], DOWN_SECONDS above 0 or never";
    }
    // "2.5,30" becomes a delay of 2500 ms and a down time of 30000 ms; an empty down time stands
    // for never.
    options.restartAfterFirmware = RestartPlan{*delay, down};
    return {};
}

// Each entry has the option name, whether it takes a value, its scope and the function that stores
// it. The two Special entries have no function, so callers must handle them before calling through
// the pointer. The array size must be changed along with the entries: one too many does not
// compile.
constexpr std::array<OptionRule, 34> RULES = {{
    {"--address", true, OptionScope::Special, nullptr},
    {"--for", true, OptionScope::Special, nullptr},
    {"--port", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         // Port 0 is accepted here, unlike for --update-port, which starts at 1.
         return StoreNumber(o.port, v, 0, 65535);
     }},
    {"--allow-non-loopback", false, OptionScope::Site,
     [](SimOptions& o, std::string_view) {
         o.allowNonLoopback = true;
         return std::string{};
     }},
    {"--identity", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         o.identity = v;
         return std::string{};
     }},
    {"--identity-for", true, OptionScope::Pcs, StoreIdentityFor},
    {"--remote", true, OptionScope::Pcs, StoreRemote},
    {"--register", true, OptionScope::Pcs, StoreRegister},
    {"--registers", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         // Only the path is kept; the file is not opened here, so a wrong path brings no error at
         // this point.
         o.registersFile = std::string(v);
         return std::string{};
     }},
    {"--access-code", true, OptionScope::Pcs, StoreAccessCode},
    {"--update-port", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.updatePort, v, 1, 65535);
     }},
    {"--no-connect-back", false, OptionScope::Pcs,
     [](SimOptions& o, std::string_view) {
         o.connectBack = false;
         return std::string{};
     }},
    {"--connect-twice", false, OptionScope::Pcs,
     [](SimOptions& o, std::string_view) {
         o.connectTwice = true;
         return std::string{};
     }},
    {"--keep-firmware", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         o.keepFirmware = std::string(v);
         return std::string{};
     }},
    {"--discard", false, OptionScope::Pcs,
     [](SimOptions& o, std::string_view) {
         o.discardFirmware = true;
         return std::string{};
     }},
    {"--report-every", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         // Zero is refused, so a limit that is set is at least 1.
         return StoreLimit(o.reportEvery, v, 1);
     }},
    {"--status-text", true, OptionScope::Pcs, StoreStatusText},
    {"--status-hex", true, OptionScope::Pcs, StoreStatusHex},
    {"--fault", true, OptionScope::Pcs, StoreFault},
    {"--garbage-size", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.garbageSize, v, 0, MAX_GARBAGE_SIZE);
     }},
    {"--fault-from", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         // Zero makes the fault start with the first request, as the session compares it with the
         // number of requests seen before.
         return StoreNumber(o.faultFrom, v, 0, UINT64_MAX);
     }},
    {"--fault-times", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.faultTimes, v, 1, UINT64_MAX);
     }},
    {"--fault-delay-ms", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         // The number is read into a plain integer first, since StoreNumber works on numbers and
         // not on durations. The limit is ten minutes.
         std::uint32_t ms = 0;
         std::string error = StoreNumber(ms, v, 1, 600'000);
         o.faultDelay = std::chrono::milliseconds(ms);
         return error;
     }},
    {"--garbage-hex", true, OptionScope::Pcs, StoreGarbageHex},
    {"--status-flood", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         return StoreNumber(o.statusFlood, v, 1, MAX_STATUS_FLOOD);
     }},
    {"--drop-after", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         // Zero is a valid limit here and differs from leaving the option out, which is why the
         // target is an optional.
         return StoreLimit(o.readLimits.dropAfter, v, 0);
     }},
    {"--read-rate", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         return StoreLimit(o.readLimits.bytesPerSecond, v, 1);
     }},
    {"--pause-after", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         return StoreLimit(o.readLimits.pauseAfter, v, 0);
     }},
    {"--pause-ms", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         // The limit is one hour, which fits easily into 32 bits as milliseconds.
         std::uint32_t ms = 0;
         std::string error = StoreNumber(ms, v, 1, 3'600'000);
         o.readLimits.pause = std::chrono::milliseconds(ms);
         return error;
     }},
    {"--receive-buffer", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         int bytes = 0;
         // The limit is 64 MiB, or 67108864, which fits into the int used here.
         std::string error = StoreNumber(bytes, v, 1, 64 * 1024 * 1024);
         o.receiveBuffer = bytes;
         return error;
     }},
    {"--dump-registers", false, OptionScope::Site,
     [](SimOptions& o, std::string_view) {
         o.dumpRegisters = true;
         return std::string{};
     }},
    {"--restart-after-firmware", true, OptionScope::Pcs, StoreRestart},
    {"--firmware-size", true, OptionScope::Pcs,
     [](SimOptions& o, std::string_view v) {
         return StoreLimit(o.firmwareSize, v, 1);
     }},
    {"--lifetime", true, OptionScope::Site, StoreLifetime},
}};

} // namespace

// Returns null for an unknown name, so callers must check before use. Names are compared in full,
// so shortened options do not match. The pointer leads into the constant table and stays valid
// while the program runs.
const OptionRule* FindRule(std::string_view name) {
    for (const OptionRule& rule : RULES) {
        if (rule.name == name) {
            return &rule;
        }
    }
    return nullptr;
}

// A view of the table itself, in the order written above; nothing is copied.
std::span<const OptionRule> AllRules() {
    return RULES;
}
