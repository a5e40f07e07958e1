// kestrel-cli as scripts use it: files checked before any connection, errors on standard
// error, JSON events with their time and PCS, --quiet, and help for each command.
#include "CliFixture.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

using CliConventions = CliFixture;

// Counts line breaks, not lines: text without a final break counts one less. An expected 1
// therefore also demands that the message ends its line.
std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct FileProblemCase {
    const char* name;
    const char* command;
    const char* file; // in the test's folder
    const char* reason;
};

// Nothing is connected while a named file cannot be read: the PCS's first connection is the
// one of the good run that comes after.
TEST_F(CliConventions, AFileThatCannotBeReadIsNamedBeforeAnyConnection) {
    StartPcs();
    // Both names exist, so a test for existence alone would let them through. The fifo has no
    // writer, and a plain open for reading would wait for one and hang the run.
    std::filesystem::create_directory(m_folder / "folder.ini");
    ASSERT_EQ(::mkfifo((m_folder / "fifo.ini").c_str(), 0600), 0);
    const FileProblemCase cases[] = {
        {"missing list", "write", "missing.ini", "no such file"},
        {"folder", "write", "folder.ini", "not a regular file"},
        {"fifo", "write", "fifo.ini", "not a regular file"},
        {"missing firmware", "update", "missing.bin", "no such file"},
    };
    for (const FileProblemCase& problem : cases) {
        SCOPED_TRACE(problem.name);
        const std::string path = (m_folder / problem.file).string();
        // The access code is supplied for both commands, so that update cannot fail for lack of
        // it; the file has to be the reason.
        const CliRun run = RunCli({problem.command, m_pcsAddress, path}, kAccessCode + "\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.errorText.find(path + ": " + problem.reason), std::string::npos)
            << run.errorText;
        EXPECT_EQ(LineCount(run.errorText), 1u) << run.errorText;
    }
    const CliRun good = RunCli({"write", m_pcsAddress, WriteFile("list.ini", "4096\n1\n")});
    EXPECT_EQ(good.status, 0) << good.errorText;
    // The count runs from StartPcs over all five runs. One connection, which the good run needs,
    // leaves none for the four that failed.
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
}

struct StandardInputCase {
    const char* name;
    std::string input;
    int status;
    const char* error; // on standard error; empty for none
};

// "-" reads the list from standard input, whole and checked before the first connection: a
// bad list never reaches the PCS, whose one connection is the good run's.
TEST_F(CliConventions, ARegisterListOnStandardInputIsCheckedWholeThenWritten) {
    StartPcs();
    const StandardInputCase cases[] = {
        {"bad line", "4096\n1\nabc\n2\n", 2, "standard input: not a number on line 3"},
        {"empty", "", 2, "standard input: no register pair to write"},
        {"good", "4096\n11\n4097\n12\n", 0, ""},
    };
    for (const StandardInputCase& input : cases) {
        SCOPED_TRACE(input.name);
        const CliRun run = RunCli({"write", m_pcsAddress, "-"}, input.input);
        EXPECT_EQ(run.status, input.status) << run.errorText;
        EXPECT_NE(run.errorText.find(input.error), std::string::npos) << run.errorText;
    }
    // Stops the simulator first and reads its registers then. The object in m_pcs remains, so its
    // recorded events can still be counted on the next line.
    const std::string registers = StopAndReadRegisters();
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
    // The refused list began with the valid pair 4096 = 1. Finding 11 and 12 shows that the good
    // list was written in full.
    EXPECT_NE(registers.find("\"4096\":11"), std::string::npos) << registers;
    EXPECT_NE(registers.find("\"4097\":12"), std::string::npos) << registers;
}

// The release note's digest guards the file: one that differs never reaches a PCS.
TEST_F(CliConventions, AFirmwareWhoseDigestDiffersIsRefusedBeforeAnyPcsIsContacted) {
    StartPcs();
    const std::string firmware = WriteFile("fw.bin", "firmware").string();
    // 64 hexadecimal digits are the right length for a SHA-256 digest, so the option is well
    // formed and the run gets as far as comparing it with the file.
    const CliRun run =
        RunCli({"--json", "update", "--sha256", std::string(64, 'a'), m_pcsAddress, firmware},
               kAccessCode + "\n");
    EXPECT_EQ(run.status, 2);
    // With --json the refusal is an event on standard output, and its text repeats the digest that
    // was asked for, so that a script's log shows which one did not match.
    const auto refused = Named(run.lines, "file_error");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].at("text").find(std::string(64, 'a')), std::string::npos);
    // Proves that the simulator was there to be reached, and accounts for the one connection
    // counted below.
    const CliRun good = RunCli({"write", m_pcsAddress, WriteFile("good.ini", "4097\n2\n")});
    EXPECT_EQ(good.status, 0) << good.errorText;
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
}

TEST_F(CliConventions, UsageErrorsAreOneLineWithAPointerToHelp) {
    // Three kinds of mistake: operands left out, a misspelled command and an unknown option. All
    // of them give status 2, the same as a file that cannot be used.
    const std::vector<std::string> wrong[] = {
        {"write"}, {"chek", m_pcsAddress}, {"check", m_pcsAddress, "--bogus"}};
    for (const auto& words : wrong) {
        const CliRun run = RunCli(words);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_EQ(LineCount(run.errorText), 1u) << run.errorText;
        EXPECT_NE(run.errorText.find("kestrel-cli --help"), std::string::npos) << run.errorText;
    }
    // "chek" is one letter short of "check", close enough for the tool to suggest the command.
    EXPECT_NE(RunCli({"chek", m_pcsAddress}).errorText.find("did you mean check?"),
              std::string::npos);
}

TEST_F(CliConventions, AJsonUsageErrorIsOneJsonLine) {
    // 300 is above 255, the highest number in a part of an IPv4 address. The message has to repeat
    // the word, so that the user sees which argument was wrong.
    const CliRun run = RunCli({"--json", "write", m_pcsAddress, "127.0.0.300"});
    EXPECT_EQ(run.status, 2);
    // In JSON mode a script reads one stream only: even a usage error goes to standard output and
    // leaves standard error empty.
    EXPECT_TRUE(run.errorText.empty()) << run.errorText;
    const auto errors = Named(run.lines, "usage_error");
    ASSERT_EQ(run.lines.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].at("text").find("127.0.0.300"), std::string::npos);
    EXPECT_EQ(errors[0].at("exit"), "2");
}

TEST_F(CliConventions, EveryJsonEventHasItsTimeAndPcs) {
    StartPcs();
    const CliRun run =
        RunCli({"--json", "write", m_pcsAddress, WriteFile("list.ini", "4096\n1\n4097\n2\n")});
    EXPECT_EQ(run.status, 0) << run.errorText;
    // Anchored at both ends, so a time without its three digits of milliseconds, or with an offset
    // in place of the Z, does not match.
    const QRegularExpression utcMilliseconds(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)");
    // Two pairs give one event each and the outcome is the third. Changing the list changes this
    // count.
    ASSERT_EQ(run.lines.size(), 3u);
    // The events are not const because operator[] needs to insert: a missing "time" or "pcs" then
    // reads as empty and fails its check, where at() would throw and end the test.
    for (auto& event : JsonEvents(run.lines)) {
        EXPECT_TRUE(utcMilliseconds.match(QString::fromStdString(event["time"])).hasMatch())
            << event["time"];
        EXPECT_EQ(event["pcs"], m_pcsAddress);
    }
}

TEST_F(CliConventions, QuietKeepsOnlyTheOutcome) {
    StartPcs();
    const std::string list = WriteFile("list.ini", "4096\n1\n4097\n2\n");
    // The short spelling is tried with text and the long one with JSON, so both spellings and both
    // forms of output are covered by two runs.
    const CliRun run = RunCli({"-q", "write", m_pcsAddress, list});
    EXPECT_EQ(run.status, 0) << run.errorText;
    EXPECT_EQ(run.lines, std::vector<std::string>{"all pairs written and confirmed"});
    const CliRun json = RunCli({"--quiet", "--json", "write", m_pcsAddress, list});
    const auto events = JsonEvents(json.lines);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("event"), "outcome");
}

TEST_F(CliConventions, EachCommandHasItsOwnHelp) {
    struct HelpCase {
        const char* command;
        std::vector<std::string> own;
        // Options of the other commands, which must not appear: one help text shared by all
        // commands would fail here.
        std::vector<std::string> others;
    };
    const HelpCase cases[] = {
        {"check", {"--timeout", "--server-ip"}, {"--dry-run", "--wait", "--sha256"}},
        {"write", {"--dry-run", "--timeout"}, {"--wait", "--sha256", "--server-ip"}},
        {"update",
         {"--wait", "--stall-timeout", "--sha256", "--server-ip", "--timeout"},
         {"--dry-run"}},
    };
    for (const HelpCase& help : cases) {
        SCOPED_TRACE(help.command);
        // Both ways of asking must give the same lines, so the searches below need only one of the
        // two texts.
        const CliRun asked = RunCli({"help", help.command});
        const CliRun flagged = RunCli({help.command, "--help"});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(flagged.status, 0);
        EXPECT_EQ(asked.lines, flagged.lines);
        // Joins the lines into one text, so that an option is found on whatever line it stands.
        const std::string text = std::accumulate(
            asked.lines.begin(), asked.lines.end(), std::string(),
            [](const std::string& all, const std::string& line) { return all + line + "\n"; });
        EXPECT_NE(text.find(std::string("kestrel-cli ") + help.command), std::string::npos);
        // "--stall-timeout" does not contain "--timeout", as only one dash stands before its last
        // word. Update's help therefore has to name both options.
        for (const std::string& option : help.own)
            EXPECT_NE(text.find(option), std::string::npos) << option;
        for (const std::string& option : help.others)
            EXPECT_EQ(text.find(option), std::string::npos) << option;
    }
}

TEST_F(CliConventions, VersionComesWithEitherSpelling) {
    for (const char* flag : {"-V", "--version"}) {
        const CliRun run = RunCli({flag});
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 1u);
        // The space after the name is part of the prefix, so a longer program name would not pass.
        EXPECT_EQ(run.lines[0].rfind("kestrel-cli ", 0), 0u) << run.lines[0];
    }
}

} // namespace
