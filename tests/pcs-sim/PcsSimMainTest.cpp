/*
 * Calls PcsSimMain in the test's own process, with temporary files in place of standard output and
 * standard error, and checks the exit status and the exact text of each. RunMain does this for all
 * the tests and returns the three results as a MainRun. Status 0 goes with --version and --help,
 * and status 2 with refused arguments.
 */
#include "PcsSimMain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    // Closing a file from std::tmpfile also deletes it, so a run leaves nothing behind.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TempFile = std::unique_ptr<std::FILE, FileCloser>;

std::string Contents(std::FILE* file) {
    std::string text;
    // The stream has just been written, and C requires a repositioning such as this before it may
    // be read.
    std::rewind(file);
    // The int keeps EOF distinct from a byte of value 0xFF, which a char could confuse with it.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    return text;
}

struct MainRun {
    // No test expects -1, so a status that was never set cannot pass for a result.
    int status = -1;
    std::string out;
    std::string err;
};

// Only for arguments that make the program end at once: it never starts the simulator.
MainRun RunMain(const std::vector<std::string>& arguments) {
    const TempFile out(std::tmpfile());
    const TempFile err(std::tmpfile());
    MainRun run;
    run.status = PcsSimMain(arguments, out.get(), err.get());
    run.out = Contents(out.get());
    run.err = Contents(err.get());
    return run;
}

TEST(PcsSimMainTest, VersionPrintsTheProjectVersionAndNothingElse) {
    const MainRun run = RunMain({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("kestrel-pcs-sim ") + KESTREL_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(PcsSimMainTest, VersionWinsOverALaterBadArgument) {
    // On its own --speed would be refused with status 2, so 0 shows that --version was acted on
    // first.
    EXPECT_EQ(RunMain({"--version", "--speed"}).status, 0);
}

TEST(PcsSimMainTest, HelpPrintsTheUsageOnStandardOutput) {
    const MainRun run = RunMain({"--help"});
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the very start, so this checks that the text begins
    // with the usage line.
    EXPECT_EQ(run.out.rfind("Usage: kestrel-pcs-sim --address", 0), 0U) << run.out;
    EXPECT_NE(run.out.find("--version"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

struct RefusalCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string line; // the whole of standard error
};

void PrintTo(const RefusalCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class PcsSimRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PcsSimRefusalTest, RefusalIsOneLineOnStandardErrorWithAPointerToHelp) {
    const MainRun run = RunMain(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    // A refusal leaves standard output empty, so a script reading it never takes an error message
    // for output.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, GetParam().line);
}

// In the last case the newline inside "--a\nb" is printed as '?', which keeps the refusal on one
// line. The empty argument list shows that --address has no default.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PcsSimRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownOption",
                    {"--address", "127.0.0.2", "--foo"},
                    "kestrel-pcs-sim: unknown option --foo (see kestrel-pcs-sim --help)\n"},
        RefusalCase{"MissingValue",
                    {"--address", "127.0.0.2", "--fault"},
                    "kestrel-pcs-sim: --fault needs a value (see kestrel-pcs-sim --help)\n"},
        RefusalCase{"NoAddress",
                    {},
                    "kestrel-pcs-sim: --address is required (see kestrel-pcs-sim --help)\n"},
        RefusalCase{"ControlCharactersStayOnOneLine",
                    {"--address", "127.0.0.2", "--a\nb"},
                    "kestrel-pcs-sim: unknown option --a?b (see kestrel-pcs-sim --help)\n"}),
    [](const auto& info) { return info.param.name; });

} // namespace
