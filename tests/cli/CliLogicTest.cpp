// The command line's pure pieces: argument checking, JSON lines and the progress bar.
#include "FlatJson.h"
#include "cli/CliArguments.h"
#include "cli/Ipv4Text.h"
#include "cli/JsonObject.h"
#include "cli/ProgressText.h"

#include <gtest/gtest.h>

namespace {

QStringList Arguments(std::initializer_list<const char*> words) {
    QStringList list{"kestrel-cli"};
    for (const char* word : words)
        list << word;
    return list;
}

struct UsageCase {
    std::initializer_list<const char*> words;
    const char* reasonPart;
};

TEST(CliArguments, UsageErrorsGiveOneLineReasons) {
    const UsageCase cases[] = {
        {{}, "no command"},
        {{"frob", "127.0.0.2"}, "unknown command: frob"},
        {{"check"}, "no PCS"},
        {{"check", "127.0.0.256"}, "not an IPv4 address"},
        {{"check", "0x7f.0.0.2"}, "not an IPv4 address"},
        {{"check", "127.1"}, "not an IPv4 address"},
        {{"write", "127.0.0.2", "a.ini", "b.ini"}, "not an IPv4 address: a.ini"},
        {{"update", "127.0.0.2"}, "one PCS and one FIRMWARE"},
        {{"update", "127.0.0.2", "127.0.0.3", "fw.bin"}, "one PCS and one FIRMWARE"},
        {{"update", "127.0.0.2", "fw.bin", "--wait", "0"}, "--wait"},
        {{"update", "127.0.0.2", "fw.bin", "--wait", "ten"}, "--wait"},
        {{"update", "127.0.0.2", "fw.bin", "--server-ip", "host"}, "--server-ip"},
        {{"check", "127.0.0.2", "--wait", "5"}, "belong to update"},
        {{"write", "127.0.0.2", "--server-ip", "127.0.0.3"}, "belong to update"},
        {{"check", "127.0.0.2", "--bogus"}, "bogus"},
    };
    for (const UsageCase& usage : cases) {
        const auto parsed = ParseCliArguments(Arguments(usage.words));
        const UsageError* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << usage.reasonPart;
        EXPECT_NE(error->reason.find(usage.reasonPart), std::string::npos) << error->reason;
        EXPECT_EQ(error->reason.find('\n'), std::string::npos) << error->reason;
    }
}

struct RequestCase {
    std::initializer_list<const char*> words;
    CliCommand command;
    std::vector<std::string> pcs;
    std::string file;
    bool json;
};

TEST(CliArguments, RequestsNameTheirTargets) {
    const RequestCase cases[] = {
        {{"check", "127.0.0.2"}, CliCommand::Check, {"127.0.0.2"}, "", false},
        {{"--json", "check", "127.0.0.2", "127.0.0.3"},
         CliCommand::Check,
         {"127.0.0.2", "127.0.0.3"},
         "",
         true},
        {{"write", "127.0.0.2"}, CliCommand::Write, {"127.0.0.2"}, "./default.ini", false},
        {{"write", "127.0.0.2", "127.0.0.3"},
         CliCommand::Write,
         {"127.0.0.2", "127.0.0.3"},
         "./default.ini",
         false},
        {{"write", "127.0.0.2", "127.0.0.3", "list.ini", "--json"},
         CliCommand::Write,
         {"127.0.0.2", "127.0.0.3"},
         "list.ini",
         true},
        {{"update", "127.0.0.2", "fw.bin"}, CliCommand::Update, {"127.0.0.2"}, "fw.bin", false},
        {{"--help"}, CliCommand::Help, {}, "", false},
        {{"--version"}, CliCommand::Version, {}, "", false},
    };
    for (const RequestCase& expected : cases) {
        const auto parsed = ParseCliArguments(Arguments(expected.words));
        const CliRequest* request = std::get_if<CliRequest>(&parsed);
        ASSERT_NE(request, nullptr) << std::get<UsageError>(parsed).reason;
        EXPECT_EQ(request->command, expected.command);
        std::vector<std::string> pcs;
        for (const std::uint32_t address : request->pcs)
            pcs.push_back(FormatIpv4(address));
        EXPECT_EQ(pcs, expected.pcs);
        EXPECT_EQ(request->file, expected.file);
        EXPECT_EQ(request->json, expected.json);
    }
}

TEST(CliArguments, UpdateTakesItsServerAddressAndWait) {
    const auto parsed = ParseCliArguments(
        Arguments({"update", "127.0.0.2", "fw.bin", "--server-ip", "127.0.0.9", "--wait", "5"}));
    const CliRequest& request = std::get<CliRequest>(parsed);
    ASSERT_TRUE(request.serverAddress);
    EXPECT_EQ(FormatIpv4(*request.serverAddress), "127.0.0.9");
    EXPECT_EQ(request.wait, std::chrono::seconds(5));
    const auto byDefault = ParseCliArguments(Arguments({"update", "127.0.0.2", "fw.bin"}));
    EXPECT_FALSE(std::get<CliRequest>(byDefault).serverAddress);
    EXPECT_EQ(std::get<CliRequest>(byDefault).wait, std::chrono::seconds(60));
}

TEST(JsonObject, EveryTextComesBackAsWritten) {
    const std::string texts[] = {
        "plain",
        "quote \" and backslash \\",
        "line\nbreak\ttab\r",
        "\x01\x1f control",
        "Password sent successful！",
        "Server established, waiting for connection…！",
    };
    for (const std::string& text : texts) {
        const std::string line = JsonObject().Text("text", text).Number("n", -5).Line();
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        const auto fields = ParseFlatJsonObject(line);
        EXPECT_EQ(fields.at("text"), text) << line;
        EXPECT_EQ(fields.at("n"), "-5");
    }
}

TEST(JsonObject, StrayBytesBecomeReplacementCharacters) {
    const std::string cases[][2] = {
        {"a\xff"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xc3", "\xEF\xBF\xBD"},                                 // cut-off sequence
        {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(JsonString(raw), "\"" + shown + "\"");
}

TEST(ProgressText, ShowsAcknowledgedBytesRateAndTimeLeft) {
    struct Case {
        TransferProgress progress;
        const char* text;
    };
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

} // namespace
