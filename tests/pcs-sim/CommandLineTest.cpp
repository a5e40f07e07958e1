/*
 * Checks how ParseCommandLine turns arguments into simulator options, or into an error or a help
 * request. Refused command lines are table-driven and compare part of the error text; accepted
 * ones are read back field by field, mostly through ParsedOptions, which supplies the required
 * address. The later tests deal with sites of several PCSs, where the result holds one set of
 * options for each address and --for directs a single option to some of them. Defaults are checked
 * beside the options that change them, so a changed default shows up here too.
 */
#include "CommandLine.h"
#include "GeneratedAccessCode.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

namespace {

struct RefusedCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string reason; // part of the error text
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages in place of a raw dump of the struct.
void PrintTo(const RefusedCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class CommandLineRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// A refusal has to show in all three results: no options, no help request, and an error that
// contains the reason. Comparing only a part leaves the rest of the wording free to change.
TEST_P(CommandLineRefusedTest, ArgumentsAreRefusedWithTheReason) {
    const CommandLine commandLine = ParseCommandLine(GetParam().arguments);
    EXPECT_FALSE(commandLine.options.has_value());
    EXPECT_FALSE(commandLine.showHelp);
    EXPECT_NE(commandLine.error.find(GetParam().reason), std::string::npos) << commandLine.error;
}

// Apart from NoAddress, the rows give an --address, so that its absence is not what gets them
// refused. Limits are tried just past their edge: port 65536 is one above 16 bits, and ranges of
// 40 and 25 addresses in two options add up to 65, one above the limit of 64. A downtime of 700000
// seconds is longer than a week, which has 604800. The rows for --for cover both an option that is
// refused by itself and one that only fails when combined with the rest of that PCS's options.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRefusedTest,
    ::testing::Values(
        RefusedCase{"NoAddress", {"--port", "502"}, "--address is required"},
        RefusedCase{"PrivateAddress", {"--address", "192.168.1.20"}, "outside 127.0.0.0/8"},
        RefusedCase{"AddressNotDotted", {"--address", "127.0.0"}, "--address"},
        RefusedCase{"UnknownOption", {"--address", "127.0.0.1", "--speed"}, "--speed"},
        RefusedCase{"MissingValue", {"--address", "127.0.0.1", "--fault"}, "needs a value"},
        RefusedCase{"UnknownFault", {"--address", "127.0.0.1", "--fault", "tardy"}, "--fault"},
        RefusedCase{"ShortAccessCode",
                    {"--address", "127.0.0.1", "--access-code", GeneratedAccessCode().substr(0, 8)},
                    "9 characters"},
        RefusedCase{"RegisterMinAboveMax",
                    {"--address", "127.0.0.1", "--register", "4096:5:4"},
                    "--register"},
        RefusedCase{"RegisterBeyond16Bits",
                    {"--address", "127.0.0.1", "--register", "70000:0:1"},
                    "--register"},
        RefusedCase{
            "RegisterHex", {"--address", "127.0.0.1", "--register", "0x1000:0:1"}, "--register"},
        RefusedCase{
            "OddStatusHex", {"--address", "127.0.0.1", "--status-hex", "c4e"}, "--status-hex"},
        RefusedCase{"ZeroReadRate", {"--address", "127.0.0.1", "--read-rate", "0"}, "--read-rate"},
        RefusedCase{"ZeroReceiveBuffer",
                    {"--address", "127.0.0.1", "--receive-buffer", "0"},
                    "--receive-buffer"},
        RefusedCase{
            "PauseWithoutLength", {"--address", "127.0.0.1", "--pause-after", "10"}, "go together"},
        RefusedCase{"ZeroLifetime", {"--address", "127.0.0.1", "--lifetime", "0"}, "--lifetime"},
        RefusedCase{"DiscardAndKeep",
                    {"--address", "127.0.0.1", "--discard", "--keep-firmware", "fw.bin"},
                    "--discard"},
        RefusedCase{
            "ZeroReportEvery", {"--address", "127.0.0.1", "--report-every", "0"}, "--report-every"},
        RefusedCase{"PortBeyond16Bits", {"--address", "127.0.0.1", "--port", "65536"}, "--port"},
        RefusedCase{"FaultFromWithoutARequestFault",
                    {"--address", "127.0.0.1", "--fault", "refuse", "--fault-from", "3"},
                    "--fault-from"},
        RefusedCase{
            "OddGarbageHex", {"--address", "127.0.0.1", "--garbage-hex", "abc"}, "--garbage-hex"},
        RefusedCase{
            "ZeroStatusFlood", {"--address", "127.0.0.1", "--status-flood", "0"}, "--status-flood"},
        RefusedCase{"SiteAddressOutsideLoopback",
                    {"--address", "127.0.0.2,10.0.0.3"},
                    "--address 10.0.0.3 is outside 127.0.0.0/8"},
        RefusedCase{"SiteOfSixtyFive", {"--address", "127.0.0.1-127.0.0.65"}, "at most 64"},
        RefusedCase{"SiteOfSixtyFiveOverTwoOptions",
                    {"--address", "127.0.0.1-127.0.0.40", "--address", "127.0.1.1-127.0.1.25"},
                    "at most 64"},
        RefusedCase{"SameAddressInTwoOptions",
                    {"--address", "127.0.0.2-127.0.0.4", "--address", "127.0.0.3"},
                    "127.0.0.3 is named twice"},
        RefusedCase{"ForAnAddressOutsideTheSite",
                    {"--address", "127.0.0.2,127.0.0.3", "--for", "127.0.0.4", "--fault", "silent"},
                    "--for 127.0.0.4: not an address of --address"},
        RefusedCase{"ForASiteOption",
                    {"--address", "127.0.0.2,127.0.0.3", "--for", "127.0.0.3", "--lifetime", "5"},
                    "--for cannot go with --lifetime"},
        RefusedCase{"ForWithoutAnOption",
                    {"--address", "127.0.0.2,127.0.0.3", "--for", "127.0.0.3"},
                    "--for needs an option"},
        RefusedCase{"ForABadValue",
                    {"--address", "127.0.0.2,127.0.0.3", "--for", "127.0.0.3", "--fault", "tardy"},
                    "--fault: expected none,"},
        RefusedCase{
            "ForCompletesABadCombination",
            {"--address", "127.0.0.2,127.0.0.3", "--for", "127.0.0.3", "--pause-after", "9"},
            "for 127.0.0.3: --pause-after and --pause-ms go together"},
        RefusedCase{"RestartWithoutTime",
                    {"--address", "127.0.0.1", "--restart-after-firmware", ""},
                    "--restart-after-firmware: expected off or SECONDS"},
        RefusedCase{"RestartNegative",
                    {"--address", "127.0.0.1", "--restart-after-firmware", "-1"},
                    "--restart-after-firmware"},
        RefusedCase{"RestartDownZero",
                    {"--address", "127.0.0.1", "--restart-after-firmware", "1,0"},
                    "--restart-after-firmware"},
        RefusedCase{"RestartDownWord",
                    {"--address", "127.0.0.1", "--restart-after-firmware", "1,forever"},
                    "--restart-after-firmware"},
        RefusedCase{"RestartBeyondAWeek",
                    {"--address", "127.0.0.1", "--restart-after-firmware", "1,700000"},
                    "--restart-after-firmware"},
        RefusedCase{"RestartNotANumber",
                    {"--address", "127.0.0.1", "--restart-after-firmware", "inf"},
                    "--restart-after-firmware"},
        RefusedCase{"FirmwareSizeWithoutRestart",
                    {"--address", "127.0.0.1", "--firmware-size", "4096"},
                    "--firmware-size goes with --restart-after-firmware"},
        RefusedCase{
            "ZeroFirmwareSize",
            {"--address", "127.0.0.1", "--restart-after-firmware", "0", "--firmware-size", "0"},
            "--firmware-size"},
        RefusedCase{"SiteSharingAKeptFirmwarePath",
                    {"--address", "127.0.0.2,127.0.0.3", "--keep-firmware", "fw.bin"},
                    "each PCS needs a path of its own"}),
    [](const auto& info) { return info.param.name; });

// Puts a valid --address in front of the given arguments, so a test names only the options it is
// about. The vector is taken by value because it is changed here.
SimOptions ParsedOptions(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--address", "127.0.0.2"});
    const CommandLine commandLine = ParseCommandLine(arguments);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is recorded
    // and the function goes on.
    EXPECT_TRUE(commandLine.options.has_value()) << commandLine.error;
    // After a failed parse the caller gets default options; reading an empty optional would be
    // undefined behaviour.
    return commandLine.options.value_or(SimOptions{});
}

// Covers the options for the Modbus side. Each value differs from the others, so two fields
// swapped in the parser would be noticed.
TEST(CommandLineTest, ModbusOptionsReachTheSimulator) {
    const SimOptions options =
        ParsedOptions({"--port", "1502", "--identity", "XY", "--identity-for", "127.0.0.9=OTHER",
                       "--remote", "off", "--register", "4096:1:2000", "--registers", "map.txt",
                       "--fault", "wrong-echo", "--garbage-size", "7"});
    EXPECT_EQ(options.address, 0x7F000002U);
    EXPECT_EQ(options.port, 1502);
    EXPECT_EQ(options.identity, "XY");
    EXPECT_EQ(options.identityForSource,
              (std::map<std::uint32_t, std::string>{{0x7F000009U, "OTHER"}}));
    EXPECT_FALSE(options.remoteMode);
    // This must be an ASSERT, since the lines below index the first element.
    ASSERT_EQ(options.registers.size(), 1U);
    // The three parts of 4096:1:2000 are the register address, its minimum and its maximum, all in
    // decimal; the refused cases show that 0x1000 is not accepted.
    EXPECT_EQ(options.registers[0].address, 4096);
    EXPECT_EQ(options.registers[0].minimum, 1);
    EXPECT_EQ(options.registers[0].maximum, 2000);
    EXPECT_EQ(options.registersFile, "map.txt");
    EXPECT_EQ(options.fault, FaultMode::WrongEcho);
    EXPECT_EQ(options.garbageSize, 7U);
}

// Covers the firmware side. --pause-after and --pause-ms have to be given together here, because
// either one without the other is refused.
TEST(CommandLineTest, FirmwareOptionsReachTheSimulator) {
    const std::string code = GeneratedAccessCode();
    const SimOptions options = ParsedOptions({"--access-code",     code,
                                              "--update-port",     "6001",
                                              "--no-connect-back", "--connect-twice",
                                              "--keep-firmware",   "fw.bin",
                                              "--status-text",     "ready",
                                              "--status-hex",      "C4e3",
                                              "--drop-after",      "0",
                                              "--read-rate",       "4000",
                                              "--pause-after",     "10",
                                              "--pause-ms",        "250",
                                              "--receive-buffer",  "8192"});
    EXPECT_EQ(options.accessCode, code);
    EXPECT_EQ(options.updatePort, 6001);
    EXPECT_FALSE(options.connectBack);
    EXPECT_TRUE(options.connectTwice);
    EXPECT_EQ(options.keepFirmware, "fw.bin");
    // Both status options append to one list. The text is stored as its bytes, so ready becomes 72
    // 65 61 64 79, and the mixed-case C4e3 gives the same two bytes as c4e3.
    EXPECT_EQ(options.statusMessages,
              (std::vector<std::vector<std::uint8_t>>{HexBytes("7265616479"), HexBytes("c4e3")}));
    // Zero is a real limit here and differs from leaving the option out: with dropAfter at 0 the
    // read policy reports the drop as soon as it is created.
    EXPECT_EQ(options.readLimits.dropAfter, 0U);
    EXPECT_EQ(options.readLimits.bytesPerSecond, 4000U);
    EXPECT_EQ(options.readLimits.pauseAfter, 10U);
    EXPECT_EQ(options.readLimits.pause, std::chrono::milliseconds(250));
    EXPECT_EQ(options.receiveBuffer, 8192);
}

// The count 268435456 is 256 MiB. Without the option reportEvery stays empty instead of being
// zero, and zero is refused on the command line.
TEST(CommandLineTest, StreamCountingOptionsReachTheSimulator) {
    const SimOptions options = ParsedOptions({"--discard", "--report-every", "268435456"});
    EXPECT_TRUE(options.discardFirmware);
    EXPECT_EQ(options.reportEvery, 268435456U);
    const SimOptions defaults = ParsedOptions({});
    EXPECT_FALSE(defaults.discardFirmware);
    EXPECT_FALSE(defaults.reportEvery.has_value());
}

// --fault-from is accepted beside garbage but refused beside refuse, so the fault named here
// matters to the test. The flood of 10485760 bytes is 10 MiB.
TEST(CommandLineTest, LoadAndLateFaultOptionsReachTheSimulator) {
    const SimOptions options =
        ParsedOptions({"--fault", "garbage", "--fault-from", "99", "--garbage-hex", "00ff10",
                       "--status-flood", "10485760"});
    EXPECT_EQ(options.faultFrom, 99U);
    EXPECT_EQ(options.garbageBytes, HexBytes("00ff10"));
    EXPECT_EQ(options.statusFlood, 10485760U);
    const SimOptions defaults = ParsedOptions({});
    EXPECT_EQ(defaults.faultFrom, 0U);
    // An absent value means that no bytes were given, which a reader of the options can tell apart
    // from an empty list.
    EXPECT_FALSE(defaults.garbageBytes.has_value());
    EXPECT_EQ(defaults.statusFlood, 0U);
}

TEST(CommandLineTest, LifeOptionsReachTheSimulator) {
    const SimOptions options = ParsedOptions({"--dump-registers", "--lifetime", "1.5"});
    EXPECT_TRUE(options.dumpRegisters);
    EXPECT_EQ(options.lifetime, std::chrono::milliseconds(1500));
    EXPECT_EQ(ParsedOptions({}).lifetime, std::chrono::seconds(600));
}

// One accepted value of --restart-after-firmware and the plan it gives; an empty plan stands for
// no restart at all.
struct RestartCase {
    std::string name;
    std::string value;
    std::optional<RestartPlan> plan;
};

void PrintTo(const RestartCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class CommandLineRestartTest : public ::testing::TestWithParam<RestartCase> {};

TEST_P(CommandLineRestartTest, RestartValueGivesThePlan) {
    const SimOptions options = ParsedOptions({"--restart-after-firmware", GetParam().value});
    const std::optional<RestartPlan>& plan = options.restartAfterFirmware;
    // Stops the test on a mismatch, because the lines below read both plans and may do so only
    // when both exist.
    ASSERT_EQ(plan.has_value(), GetParam().plan.has_value());
    if (plan) {
        EXPECT_EQ(plan->delay, GetParam().plan->delay);
        // The downtime is itself optional. Two empty values compare equal, which is how the row
        // with never is checked.
        EXPECT_EQ(plan->down, GetParam().plan->down);
    }
}

using std::chrono::milliseconds;

// The value is a delay in seconds, then optionally a comma and a downtime. Thus 0.25,1.5 gives 250
// ms and 1500 ms, while 2 alone gives a delay of 2000 ms with the default downtime of 10000 ms.
// The word never leaves the downtime empty, so the plan exists but has no end, whereas off gives
// no plan.
INSTANTIATE_TEST_SUITE_P(
    Values, CommandLineRestartTest,
    ::testing::Values(
        RestartCase{"DelayOnly", "2", RestartPlan{milliseconds(2000), milliseconds(10'000)}},
        RestartCase{"AtOnce", "0", RestartPlan{milliseconds(0), milliseconds(10'000)}},
        RestartCase{"DelayAndDown", "0.25,1.5", RestartPlan{milliseconds(250), milliseconds(1500)}},
        RestartCase{"NeverBack", "3,never", RestartPlan{milliseconds(3000), std::nullopt}},
        RestartCase{"Off", "off", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(CommandLineTest, WithoutTheOptionNoPcsRestarts) {
    const SimOptions defaults = ParsedOptions({});
    EXPECT_FALSE(defaults.restartAfterFirmware.has_value());
    EXPECT_FALSE(defaults.firmwareSize.has_value());
}

TEST(CommandLineTest, ForCanTurnASiteWideRestartOffForOnePcs) {
    const CommandLine commandLine = ParseCommandLine(
        {"--address", "127.0.0.2,127.0.0.3", "--restart-after-firmware", "1,2", "--firmware-size",
         "70000", "--for", "127.0.0.3", "--restart-after-firmware", "off", "--for", "127.0.0.3",
         "--firmware-size", "1"});
    EXPECT_NE(commandLine.error.find("for 127.0.0.3: --firmware-size goes with"), std::string::npos)
        << commandLine.error;

    // With no firmware size in play, turning the restart off for the second PCS is valid and
    // leaves the first one as the site-wide option set it.
    const CommandLine valid =
        ParseCommandLine({"--address", "127.0.0.2,127.0.0.3", "--restart-after-firmware", "1,2",
                          "--for", "127.0.0.3", "--restart-after-firmware", "off"});
    ASSERT_EQ(valid.site.size(), 2U) << valid.error;
    EXPECT_TRUE(valid.site[0].restartAfterFirmware.has_value());
    EXPECT_FALSE(valid.site[1].restartAfterFirmware.has_value());
}

TEST(CommandLineTest, NonLoopbackAddressNeedsTheExplicitOption) {
    const CommandLine commandLine =
        ParseCommandLine({"--allow-non-loopback", "--address", "10.1.2.3"});
    ASSERT_TRUE(commandLine.options.has_value()) << commandLine.error;
    EXPECT_EQ(commandLine.options->address, 0x0A010203U);
}

// A single address fills both results: site has one element, and options describes that same PCS.
// Callers can therefore go through site without a special case for one address.
TEST(CommandLineTest, OneAddressIsASiteOfOne) {
    const CommandLine commandLine = ParseCommandLine({"--address", "127.0.0.2"});
    ASSERT_EQ(commandLine.site.size(), 1U) << commandLine.error;
    EXPECT_EQ(commandLine.site[0].address, 0x7F000002U);
    EXPECT_EQ(commandLine.options->address, 0x7F000002U);
}

TEST(CommandLineTest, EveryAddressOfTheListIsAPcsWithTheCommonOptions) {
    const CommandLine commandLine =
        ParseCommandLine({"--address", "127.0.0.9,127.0.0.2-127.0.0.3", "--identity", "SITE01",
                          "--port", "1502", "--address", "127.0.0.5", "--lifetime", "9"});
    ASSERT_EQ(commandLine.site.size(), 4U) << commandLine.error;
    const std::vector<std::uint32_t> expected = {0x7F000009U, 0x7F000002U, 0x7F000003U,
                                                 0x7F000005U};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(commandLine.site[i].address, expected[i]);
        EXPECT_EQ(commandLine.site[i].identity, "SITE01");
        EXPECT_EQ(commandLine.site[i].port, 1502);
        EXPECT_EQ(commandLine.site[i].lifetime, std::chrono::seconds(9));
    }
    // options mirrors the first PCS named, not the one with the lowest address.
    EXPECT_EQ(commandLine.options->address, 0x7F000009U);
}

TEST(CommandLineTest, ForGivesTheNextOptionToThosePcsOnlyWhereverItStands) {
    const CommandLine commandLine = ParseCommandLine({"--for",         "127.0.0.3",
                                                      "--fault",       "none",
                                                      "--address",     "127.0.0.2-127.0.0.4",
                                                      "--fault",       "silent",
                                                      "--for",         "127.0.0.3-127.0.0.4",
                                                      "--identity",    "BMS001",
                                                      "--status-text", "a",
                                                      "--for",         "127.0.0.4",
                                                      "--status-text", "b",
                                                      "--for",         "127.0.0.4",
                                                      "--fault-from",  "3"});
    ASSERT_EQ(commandLine.site.size(), 3U) << commandLine.error;
    const SimOptions& second = commandLine.site[1];
    const SimOptions& third = commandLine.site[2];
    EXPECT_EQ(commandLine.site[0].fault, FaultMode::Silent);
    EXPECT_EQ(second.fault, FaultMode::None);
    EXPECT_EQ(third.fault, FaultMode::Silent);
    // No common --identity is given, so the first PCS shows the default identity.
    EXPECT_EQ(commandLine.site[0].identity, "MVQ417");
    EXPECT_EQ(second.identity, "BMS001");
    EXPECT_EQ(third.identity, "BMS001");
    EXPECT_EQ(second.statusMessages.size(), 1U);
    // A status text given through --for is added to the common ones and does not replace them: the
    // third PCS has a and then b, while the second has a alone.
    EXPECT_EQ(third.statusMessages, (std::vector<std::vector<std::uint8_t>>{{'a'}, {'b'}}));
    EXPECT_EQ(commandLine.site[0].faultFrom, 0U);
    // The common silent fault is what makes --fault-from valid for this PCS, which has no fault
    // option of its own.
    EXPECT_EQ(third.faultFrom, 3U);
}

// The counterpart of the refused case in which two PCSs share one path: separate paths given
// through --for are accepted.
TEST(CommandLineTest, EachPcsOfASiteMayKeepItsFirmwareInAFileOfItsOwn) {
    const CommandLine commandLine = ParseCommandLine(
        {"--address", "127.0.0.2,127.0.0.3", "--for", "127.0.0.2", "--keep-firmware", "a.bin",
         "--for", "127.0.0.3", "--keep-firmware", "b.bin"});
    ASSERT_EQ(commandLine.site.size(), 2U) << commandLine.error;
    EXPECT_EQ(commandLine.site[0].keepFirmware, "a.bin");
    EXPECT_EQ(commandLine.site[1].keepFirmware, "b.bin");
}

TEST(CommandLineTest, EveryOptionTheParserKnowsIsInTheUsage) {
    const std::string usage = UsageText();
    for (const std::string& option : KnownOptions()) {
        // The leading spaces and the one after the name make this match a whole option at the
        // start of its entry. Without the trailing space, --fault would be found in --fault-from
        // and could be missing from the usage unnoticed.
        EXPECT_NE(usage.find("  " + option + ' '), std::string::npos) << option;
    }
}

// --speed is an unknown option and would be refused by itself, so this shows that --help takes
// effect before the rest is judged.
TEST(CommandLineTest, HelpWinsOverEverythingAfterIt) {
    EXPECT_TRUE(ParseCommandLine({"--help", "--speed"}).showHelp);
}

} // namespace
