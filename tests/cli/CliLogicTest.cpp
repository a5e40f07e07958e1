// The command line's pure pieces: argument checking, command words, event kinds, JSON lines,
// frames and the progress bar.
#include "FlatJson.h"
#include "cli/CliArguments.h"
#include "cli/CommandNames.h"
#include "cli/EventKind.h"
#include "cli/FrameText.h"
#include "cli/Ipv4Text.h"
#include "cli/JsonObject.h"
#include "cli/ProgressBlock.h"
#include "cli/ProgressText.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// Puts the program's name in front, as in a real argument list, so the cases hold just what a user
// types after it.
QStringList Arguments(std::initializer_list<const char*> words) {
    QStringList list{"kestrel-cli"};
    for (const char* word : words)
        list << word;
    return list;
}

// Unwraps a parse that should have succeeded. The streamed reason is evaluated only when the check
// fails, so std::get never meets a CliRequest there. After a failure a default request is
// returned, and the test goes on to its other checks instead of dereferencing null.
CliRequest RequestOf(const std::variant<CliRequest, UsageError>& parsed) {
    const CliRequest* request = std::get_if<CliRequest>(&parsed);
    EXPECT_NE(request, nullptr) << std::get<UsageError>(parsed).reason;
    return request ? *request : CliRequest{};
}

// The words are held as an initializer_list, which doesn't own its elements. They last because
// each case is brace-initialized in place inside a named array; a UsageCase whose list came from a
// temporary would dangle.
struct UsageCase {
    std::initializer_list<const char*> words;
    const char* reasonPart;
};

TEST(CliArguments, UsageErrorsGiveOneLineReasons) {
    // This has 63 hex digits, one short of a SHA-256 digest's 64, so its length is what gets it
    // refused. Capitals are accepted, as OptionsLandInTheRequest shows.
    const char* const kUpperDigest =
        "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF012345678";
    const UsageCase cases[] = {
        {{}, "no command"},
        {{"frob", "127.0.0.2"}, "unknown command: frob"},
        {{"chek", "127.0.0.2"}, "(did you mean check?)"},
        {{"wirte", "127.0.0.2"}, "(did you mean write?)"},
        {{"help", "updaet"}, "(did you mean update?)"},
        {{"help", "check", "write"}, "help takes one COMMAND"},
        {{"check"}, "no PCS"},
        {{"check", "127.0.0.256"}, "not an IPv4 address"},
        {{"check", "0x7f.0.0.2"}, "not an IPv4 address"},
        {{"check", "127.1"}, "not an IPv4 address"},
        {{"write", "127.0.0.2", "a.ini", "b.ini"}, "not an IPv4 address: a.ini"},
        {{"write", "127.0.0.2", "127.0.0.300"}, "not an IPv4 address: 127.0.0.300"},
        {{"write", "params.ini"}, "not an IPv4 address: params.ini"},
        {{"update", "127.0.0.2"}, "FIRMWARE"},
        {{"update", "127.0.0.2", "127.0.0.300", "fw.bin"}, "not an IPv4 address: 127.0.0.300"},
        {{"update", "127.0.0.2", "fw.bin", "--wait", "0"}, "--wait"},
        {{"update", "127.0.0.2", "fw.bin", "--wait", "ten"}, "--wait"},
        {{"update", "127.0.0.2", "fw.bin", "--stall-timeout", "86401"}, "--stall-timeout"},
        {{"update", "127.0.0.2", "fw.bin", "--server-ip", "host"}, "--server-ip"},
        {{"update", "127.0.0.2", "fw.bin", "--sha256", "abc"}, "--sha256"},
        {{"update", "127.0.0.2", "fw.bin", "--sha256", kUpperDigest}, "--sha256"},
        {{"update", "127.0.0.2", "fw.bin", "--first", "0"}, "--first needs a number of PCS"},
        {{"update", "127.0.0.2", "fw.bin", "--max-failures", "x"}, "--max-failures needs"},
        {{"update", "127.0.0.2", "fw.bin", "--pause"}, "--pause needs --first"},
        {{"write", "127.0.0.2", "--first", "1"}, "--first belongs to update"},
        {{"check", "127.0.0.2", "--timeout", "-1"}, "--timeout"},
        {{"check", "127.0.0.2", "--wait", "5"}, "--wait belongs to update"},
        {{"write", "127.0.0.2", "--server-ip", "127.0.0.3"},
         "--server-ip belongs to check, update"},
        {{"check", "127.0.0.2", "--dry-run"}, "--dry-run belongs to write"},
        {{"check", "127.0.0.2", "--bogus"}, "bogus"},
    };
    for (const UsageCase& usage : cases) {
        const auto parsed = ParseCliArguments(Arguments(usage.words));
        const UsageError* error = std::get_if<UsageError>(&parsed);
        // This must be an ASSERT, because the lines below dereference the pointer. The expected
        // reason is printed to tell which case parsed when it shouldn't have.
        ASSERT_NE(error, nullptr) << usage.reasonPart;
        // A part of the reason is enough to pass, so the wording around it can change without
        // touching the table.
        EXPECT_NE(error->reason.find(usage.reasonPart), std::string::npos) << error->reason;
        EXPECT_EQ(error->reason.find('\n'), std::string::npos) << error->reason;
        // No case in the table passes --json, so the flag must stay false; the next test covers
        // the opposite.
        EXPECT_FALSE(error->json);
    }
}

TEST(CliArguments, AUsageErrorKnowsWhetherJsonWasAskedFor) {
    // The flag has to be known even when parsing fails: with --json before an unknown command,
    // after a command that lacks its PCS, and next to an unknown option. Otherwise a script that
    // asked for JSON would get its error as plain text.
    for (const auto& words : {Arguments({"--json", "frob"}), Arguments({"check", "--json"}),
                              Arguments({"--json", "--bogus", "check", "127.0.0.2"})}) {
        const auto parsed = ParseCliArguments(words);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << words.join(' ').toStdString();
        EXPECT_TRUE(std::get<UsageError>(parsed).json) << words.join(' ').toStdString();
    }
}

// The expected addresses are text and are compared with the parsed numbers after formatting. An
// empty helpTopic means general help; a set one means help on that command.
struct RequestCase {
    std::initializer_list<const char*> words;
    CliCommand command;
    std::vector<std::string> pcs;
    std::string file;
    std::optional<CliCommand> helpTopic;
};

TEST(CliArguments, RequestsNameTheirTargets) {
    // Three rules are easy to miss here. Without a file, write falls back to ./default.ini, while
    // update has no such default. A repeated PCS is kept once, at its first place: .3, .2, .3
    // becomes .3, .2. Help and version win over other mistakes, so a bad address before -h still
    // gives the help for check, and -V check needs no PCS.
    const RequestCase cases[] = {
        {{"check", "127.0.0.2"}, CliCommand::Check, {"127.0.0.2"}, "", {}},
        {{"check", "127.0.0.2", "127.0.0.3"},
         CliCommand::Check,
         {"127.0.0.2", "127.0.0.3"},
         "",
         {}},
        {{"write", "127.0.0.2"}, CliCommand::Write, {"127.0.0.2"}, "./default.ini", {}},
        {{"write", "127.0.0.2", "127.0.0.3"},
         CliCommand::Write,
         {"127.0.0.2", "127.0.0.3"},
         "./default.ini",
         {}},
        {{"write", "127.0.0.2", "127.0.0.3", "list.ini"},
         CliCommand::Write,
         {"127.0.0.2", "127.0.0.3"},
         "list.ini",
         {}},
        {{"write", "127.0.0.2", "-"}, CliCommand::Write, {"127.0.0.2"}, "-", {}},
        {{"update", "127.0.0.2", "fw.bin"}, CliCommand::Update, {"127.0.0.2"}, "fw.bin", {}},
        {{"update", "127.0.0.2", "127.0.0.3", "fw.bin"},
         CliCommand::Update,
         {"127.0.0.2", "127.0.0.3"},
         "fw.bin",
         {}},
        {{"update", "127.0.0.3", "127.0.0.2", "127.0.0.3", "fw.bin"},
         CliCommand::Update,
         {"127.0.0.3", "127.0.0.2"},
         "fw.bin",
         {}},
        {{"--help"}, CliCommand::Help, {}, "", {}},
        {{"help"}, CliCommand::Help, {}, "", {}},
        {{"help", "write"}, CliCommand::Help, {}, "", CliCommand::Write},
        {{"update", "--help"}, CliCommand::Help, {}, "", CliCommand::Update},
        {{"check", "127.0.0.300", "-h"}, CliCommand::Help, {}, "", CliCommand::Check},
        {{"--version"}, CliCommand::Version, {}, "", {}},
        {{"-V", "check"}, CliCommand::Version, {}, "", {}},
    };
    for (const RequestCase& expected : cases) {
        const CliRequest request = RequestOf(ParseCliArguments(Arguments(expected.words)));
        EXPECT_EQ(request.command, expected.command);
        std::vector<std::string> pcs;
        // The request holds addresses as 32-bit numbers; turning them back into dotted text makes
        // a failed comparison readable.
        for (const std::uint32_t address : request.pcs)
            pcs.push_back(FormatIpv4(address));
        EXPECT_EQ(pcs, expected.pcs);
        EXPECT_EQ(request.file, expected.file);
        EXPECT_EQ(request.helpTopic, expected.helpTopic);
    }
}

TEST(CliArguments, OptionsLandInTheRequest) {
    // Options are placed before the command word, after it and ahead of the address, to show that
    // their position doesn't matter.
    const CliRequest write = RequestOf(ParseCliArguments(Arguments(
        {"-q", "--json", "--verbose", "write", "--dry-run", "--timeout", "7", "127.0.0.2"})));
    EXPECT_TRUE(write.quiet);
    EXPECT_TRUE(write.json);
    EXPECT_TRUE(write.verbose);
    EXPECT_TRUE(write.dryRun);
    EXPECT_EQ(write.timeout, std::chrono::seconds(7));
    const CliRequest update = RequestOf(ParseCliArguments(
        Arguments({"update", "127.0.0.2", "fw.bin", "--server-ip", "127.0.0.9", "--wait", "5",
                   "--stall-timeout", "90", "--sha256",
                   "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789"})));
    // The optional is dereferenced on the next line, so the test has to stop here when it is
    // empty.
    ASSERT_TRUE(update.serverAddress);
    EXPECT_EQ(FormatIpv4(*update.serverAddress), "127.0.0.9");
    EXPECT_EQ(update.wait, std::chrono::seconds(5));
    EXPECT_EQ(update.stallTimeout, std::chrono::seconds(90));
    // The digest was given in mixed case and is stored in lower case, so later code can compare it
    // with a lower-case digest as plain text.
    EXPECT_EQ(update.sha256, "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
    const CliRequest staged =
        RequestOf(ParseCliArguments(Arguments({"update", "127.0.0.2", "127.0.0.3", "fw.bin",
                                               "--first", "1", "--max-failures", "2", "--pause"})));
    // Both counts differ from each other and from their unset state, so a mix-up between the two
    // options would show.
    EXPECT_EQ(staged.first, 1u);
    EXPECT_EQ(staged.maxFailures, 2u);
    EXPECT_TRUE(staged.pause);
}

TEST(CliArguments, UnsetOptionsKeepTheOriginalWaits) {
    // RequestOf returns by value; binding the result to a const reference keeps that temporary
    // alive until the end of the test.
    const CliRequest& request =
        RequestOf(ParseCliArguments(Arguments({"update", "127.0.0.2", "fw.bin"})));
    EXPECT_FALSE(request.serverAddress);
    // The wait has a value of its own when not given, unlike the two timeouts below, which stay
    // empty so that the code using them can tell "not given" from a number.
    EXPECT_EQ(request.wait, std::chrono::seconds(60));
    EXPECT_FALSE(request.timeout);
    EXPECT_FALSE(request.stallTimeout); // the StallSeconds setting, 60 s by default
    EXPECT_FALSE(request.sha256);
    // Zero can stand for "not given" because the parser refuses --first 0, as the usage cases
    // show.
    EXPECT_EQ(request.first, 0u); // every PCS at once, with no limit of failures
    EXPECT_FALSE(request.maxFailures);
    EXPECT_FALSE(request.pause);
    EXPECT_FALSE(request.quiet || request.verbose || request.dryRun || request.json);
}

// Counts insertions, deletions and substitutions, each as one. Swapped neighbours have no edit of
// their own, so wirte to write costs 2. For kitten to sitting it is k to s, e to i and an added g,
// which makes 3.
TEST(CommandNames, EditDistanceCountsSingleEdits) {
    struct Case {
        const char* from;
        const char* to;
        std::size_t distance;
    };
    // The pairs with an empty word pin the edges: the distance is then the length of the other
    // word, 3 for abc and 4 for help.
    const Case cases[] = {{"", "", 0},           {"check", "check", 0},    {"chek", "check", 1},
                          {"wirte", "write", 2}, {"kitten", "sitting", 3}, {"abc", "", 3},
                          {"", "help", 4}};
    for (const Case& edit : cases) {
        EXPECT_EQ(EditDistance(edit.from, edit.to), edit.distance) << edit.from << " " << edit.to;
        // The distance must be the same both ways, so each pair is also run reversed, which turns
        // its insertions into deletions.
        EXPECT_EQ(EditDistance(edit.to, edit.from), edit.distance) << edit.to << " " << edit.from;
    }
}

TEST(CommandNames, OnlyANearWordIsSuggested) {
    // A suggestion is still made at distance 2, as for updaet and hlep. Case counts as a
    // difference: CHECK is five substitutions away from check, so nothing is suggested.
    const std::pair<const char*, std::optional<std::string>> cases[] = {{"updaet", "update"},
                                                                        {"hlep", "help"},
                                                                        {"CHECK", std::nullopt},
                                                                        {"xyz", std::nullopt},
                                                                        {"rite", "write"}};
    for (const auto& [word, meant] : cases)
        EXPECT_EQ(NearestCommand(word), meant) << word;
}

TEST(EventKind, ErrorsOutcomesAndStepsAreTold) {
    // The kind follows from the event's name except for server, where the listening flag decides:
    // false makes it an outcome, true just a step on the way.
    const std::pair<JsonObject, EventKind> cases[] = {
        {JsonObject().Text("event", "usage_error"), EventKind::Error},
        {JsonObject().Text("event", "file_error"), EventKind::Error},
        {JsonObject().Text("event", "no_access_code"), EventKind::Error},
        {JsonObject().Text("event", "outcome"), EventKind::Outcome},
        {JsonObject().Text("event", "transfer"), EventKind::Outcome},
        {JsonObject().Text("event", "summary"), EventKind::Outcome},
        {JsonObject().Text("event", "server").Flag("listening", false), EventKind::Outcome},
        {JsonObject().Text("event", "server").Flag("listening", true), EventKind::Step},
        {JsonObject().Text("event", "write"), EventKind::Step},
        {JsonObject().Text("event", "progress"), EventKind::Step},
    };
    // The whole JSON line is printed on failure, since the two server events can't be told apart
    // by name.
    for (const auto& [event, kind] : cases)
        EXPECT_EQ(KindOfEvent(event), kind) << event.Line();
}

TEST(FrameText, ShowsTheDirectionAndEveryByte) {
    // The bytes include zeros and values below 0x10, which must keep their leading zero: 0x05 is
    // shown as 05, not 5.
    const std::uint8_t request[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x06,
                                    0x01, 0x06, 0x10, 0x00, 0x05, 0xdc};
    EXPECT_EQ(FrameText(FrameDirection::Sent, request), "> 00 01 00 00 00 06 01 06 10 00 05 dc");
    // A span over the first two bytes shows that the length comes from the span and not from the
    // array behind it.
    EXPECT_EQ(FrameText(FrameDirection::Received, std::span(request, 2)), "< 00 01");
    // An empty frame leaves the arrow alone, with no trailing space: the space belongs to the byte
    // that follows it.
    EXPECT_EQ(FrameText(FrameDirection::Received, {}), "<");
}

TEST(JsonObject, EveryTextComesBackAsWritten) {
    // The space after \x1f is needed in the source: a hex escape takes every hex digit that
    // follows, so the c of control would otherwise become part of it.
    const std::string texts[] = {
        "plain",
        "quote \" and backslash \\",
        "line\nbreak\ttab\r",
        "\x01\x1f control",
        "Password sent successful！",
        "Server established, waiting for connection…！",
    };
    for (const std::string& text : texts) {
        // A second field after the text shows that the text's closing quote was written and found
        // in the right place; a badly escaped quote would spoil n as well.
        const std::string line = JsonObject().Text("text", text).Number("n", -5).Line();
        // Events are read one per line, so a raw newline inside a text would cut one event into
        // two broken ones.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        const auto fields = ParseFlatJsonObject(line);
        EXPECT_EQ(fields.at("text"), text) << line;
        // The test's parser hands back each value as text, numbers included.
        EXPECT_EQ(fields.at("n"), "-5");
    }
}

TEST(JsonObject, LargeNumbersKeepEveryDigit) {
    // 2^53 + 1 is 9007199254740993, the first positive integer that a double can't hold. A number
    // that passed through a double would come back ending in 992.
    const std::int64_t large = (std::int64_t{1} << 53) + 1;
    EXPECT_EQ(ParseFlatJsonObject(JsonObject().Number("n", large).Line()).at("n"),
              std::to_string(large));
}

TEST(JsonObject, StrayBytesBecomeReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    // Each breaks UTF-8 in its own way: a byte that never occurs in it, a lead byte without its
    // continuation, an overlong form and an encoded surrogate.
    const std::string strays[] = {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80"};
    for (const std::string& stray : strays) {
        const std::string line = JsonObject().Text("text", "a" + stray + "b").Line();
        // QString replaces invalid bytes while decoding, so the line comes back unchanged only if
        // it was valid UTF-8 already.
        EXPECT_EQ(QString::fromUtf8(line.data()).toStdString(), line) << "not UTF-8";
        const std::string text = ParseFlatJsonObject(line).at("text");
        // The neighbours must survive. The b matters most after \xc3, where a careless decoder
        // would swallow it as the missing continuation byte.
        EXPECT_EQ(text.front(), 'a');
        EXPECT_EQ(text.back(), 'b');
        EXPECT_NE(text.find(kReplacement), std::string::npos) << line;
        // Finding the replacement isn't enough: the stray bytes themselves must be gone from the
        // text too.
        EXPECT_EQ(text.find(stray), std::string::npos) << line;
    }
}

TEST(ProgressText, ShowsAcknowledgedBytesRateAndTimeLeft) {
    struct Case {
        TransferProgress progress;
        const char* text;
    };
    // The values are bytes acknowledged, bytes in total and time taken. An empty transfer counts
    // as 100%, which avoids dividing by zero, and without time or bytes there is no rate or time
    // left. 1 MiB of 4 in one second fills 5 of 20 marks and leaves 3 MiB at 1 MiB/s, so 3 s. 2048
    // of 4097 is just under half, so it is rounded down to 49% and 9 marks.
    const Case cases[] = {
        {{0, 0, std::chrono::milliseconds(0)}, "[####################] 100%  0 B / 0 B"},
        {{0, 4096, std::chrono::milliseconds(0)}, "[                    ]   0%  0 B / 4.0 KiB"},
        {{1024 * 1024, 4 * 1024 * 1024, std::chrono::milliseconds(1000)},
         "[#####               ]  25%  1.0 MiB / 4.0 MiB  1.0 MiB/s  3 s left"},
        {{2048, 4097, std::chrono::milliseconds(2000)},
         "[#########           ]  49%  2.0 KiB / 4.0 KiB  1.0 KiB/s  2 s left"},
        {{4097, 4097, std::chrono::milliseconds(500)},
         "[####################] 100%  4.0 KiB / 4.0 KiB  8.0 KiB/s  0 s left"},
    };
    for (const Case& expected : cases)
        EXPECT_EQ(ProgressText(expected.progress), expected.text);
}

TEST(ProgressText, APcsLineFitsEightyColumnsForTheLongestAddress) {
    // One byte is missing. Both sizes round to 12.0 MiB, yet the percentage stays at 99 and the
    // bar at 9 of 10 marks, so 100% is shown only when it is true.
    const TransferProgress nearlyDone{12 * 1024 * 1024 - 1, 12 * 1024 * 1024,
                                      std::chrono::milliseconds(6000)};
    const std::string line = PcsProgressText("255.255.255.255", nearlyDone);
    EXPECT_EQ(line, "255.255.255.255 [######### ]  99%  12.0 MiB / 12.0 MiB  2.0 MiB/s  0 s left");
    EXPECT_LT(line.size(), 80u);
    // A short address is padded to 15 characters, the longest an IPv4 address can be, so the bars
    // of several PCS line up.
    EXPECT_EQ(PcsProgressText("10.0.0.1", {0, 4096, std::chrono::milliseconds(0)}),
              "10.0.0.1        [          ]   0%  0 B / 4.0 KiB");
}

// A narrow terminal loses the bar, then the byte counts, then the rate; how far and how long
// stay, each with its unit.
TEST(ProgressText, ANarrowTerminalKeepsThePercentAndTheTimeLeft) {
    const TransferProgress progress{1024 * 1024, 4 * 1024 * 1024, std::chrono::milliseconds(1000)};
    struct Case {
        std::size_t width;
        const char* text;
    };
    // The widths sit on the edges. Without the bar the line is exactly 60 characters, so 60
    // columns keep the byte counts and 59 lose them. Without the counts it is 41, too long for 33
    // columns, so the rate goes too. What remains is 30 characters and is kept even at 20 columns,
    // where it doesn't fit.
    const Case cases[] = {
        {79, "255.255.255.255 [##        ]  25%  1.0 MiB / 4.0 MiB  1.0 MiB/s  3 s left"},
        {60, "255.255.255.255  25%  1.0 MiB / 4.0 MiB  1.0 MiB/s  3 s left"},
        {59, "255.255.255.255  25%  1.0 MiB/s  3 s left"},
        {33, "255.255.255.255  25%  3 s left"},
        {20, "255.255.255.255  25%  3 s left"},
    };
    for (const Case& narrow : cases)
        EXPECT_EQ(PcsProgressText("255.255.255.255", progress, narrow.width), narrow.text)
            << narrow.width << " columns";
    // The same steps apply without an address: this text is exactly 44 characters, so at a width
    // of 44 just the bar is lost.
    EXPECT_EQ(ProgressText(progress, 44), " 25%  1.0 MiB / 4.0 MiB  1.0 MiB/s  3 s left");
}

TEST(ProgressBlock, NeverOutgrowsTheTerminal) {
    struct Case {
        std::size_t lines;
        TerminalSize size;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {3, {24, 80}, {"line 0", "line 1", "line 2"}},
        {4, {4, 80}, {"line 0", "line 1", "(2 more PCS receiving)"}},
        {5, {2, 80}, {"(5 more PCS receiving)"}},
        {5, {0, 80}, {"(5 more PCS receiving)"}},
        {2, {24, 5}, {"line", "line"}},
    };
    for (const Case& fitting : cases) {
        std::vector<std::string> lines;
        for (std::size_t index = 0; index < fitting.lines; ++index)
            lines.push_back(std::string("line ").append(std::to_string(index)));
        EXPECT_EQ(FitProgressBlock(lines, fitting.size), fitting.expected)
            << fitting.lines << " lines, " << fitting.size.rows << " rows";
    }
}

} // namespace
