// The service record kestrel-cli leaves: one line per PCS for update and write, with the
// file's digest and the outcome, never the code; a record that cannot be written changes no
// exit status; `journal` reads it back; update --wait-back watches the PCS come back.
#include "CliFixture.h"
#include "journal/JournalLine.h"
#include "res/ComebackTexts.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

constexpr const char* kRegisterList = "4096\n7\n4097\n8\n4098\n9\n";

std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Where the first event of this name is among the lines.
std::ptrdiff_t FirstEvent(const std::vector<std::string>& lines, const std::string& name) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& line) { return IsEvent(line, name); }) -
           lines.begin();
}

class CliJournal : public CliFixture {
protected:
    std::filesystem::path JournalFile() const {
        return m_folder / "state" / "Kestrel" / "journal.jsonl";
    }

    // Every record, the code in none of them.
    std::vector<JournalRecord> Records() const {
        std::vector<JournalRecord> records;
        for (const std::string& line : FileLines(JournalFile())) {
            EXPECT_EQ(line.find(kAccessCode), std::string::npos) << line;
            const ParsedJournalLine parsed = ParseJournalLine(line);
            EXPECT_TRUE(parsed.record) << parsed.damage;
            if (parsed.record)
                records.push_back(*parsed.record);
        }
        return records;
    }

    CliRun Update(const std::filesystem::path& firmware, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"update", m_pcsAddress, firmware.string()};
        arguments.insert(arguments.begin(), extra.begin(), extra.end());
        return RunCli(arguments, kAccessCode + "\n");
    }
};

TEST_F(CliJournal, UpdateLeavesItsRecordWithTheDigestAndNoCode) {
    StartPcs();
    const std::filesystem::path firmware = MakeFirmware(70000);
    const CliRun run = Update(firmware);
    ASSERT_EQ(run.status, 0) << run.errorText;
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    const JournalRecord& record = records.front();
    EXPECT_EQ(record.job, JournalJob::Firmware);
    EXPECT_EQ(record.frontEnd, "kestrel-cli");
    EXPECT_EQ(record.pcsAddress, m_pcsAddress);
    EXPECT_EQ(record.fileName, firmware.filename().string());
    EXPECT_EQ(record.fileSha256, Sha256Of(firmware));
    EXPECT_EQ(record.fileBytes, 70000);
    EXPECT_EQ(record.bytesAcknowledged, 70000);
    EXPECT_EQ(record.outcome, "done");
    EXPECT_EQ(record.message, Messages::FirmwareSent);
    EXPECT_FALSE(record.back);
    EXPECT_EQ(std::filesystem::status(JournalFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CliJournal, WriteLeavesARecordForEachPcs) {
    StartPcs();
    const std::filesystem::path list = WriteFile("site.ini", kRegisterList);
    const CliRun run = RunCli({"write", m_pcsAddress, list.string()});
    ASSERT_EQ(run.status, 0) << run.errorText;
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].job, JournalJob::Batch);
    EXPECT_EQ(records[0].fileName, "site.ini");
    EXPECT_EQ(records[0].fileSha256, Sha256Of(list));
    EXPECT_EQ(records[0].pairsWritten, 3);
    EXPECT_EQ(records[0].pairsInFile, 3);
    EXPECT_EQ(records[0].outcome, "done");
}

// A state folder that is a plain file: the run ends as it would have, and says so once.
TEST_F(CliJournal, AnUnwritableRecordChangesNoExitStatus) {
    StartPcs();
    const std::filesystem::path blocker = WriteFile("not-a-folder", "x");
    ::setenv("XDG_STATE_HOME", blocker.c_str(), 1);
    const std::filesystem::path list = WriteFile("site.ini", kRegisterList);
    const std::filesystem::path firmware = MakeFirmware(5000);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
    } runs[] = {
        {"update", {"update", m_pcsAddress, firmware.string()}, kAccessCode + "\n"},
        {"write", {"write", m_pcsAddress, list.string()}, ""},
        {"write --json", {"--json", "write", m_pcsAddress, list.string()}, ""},
    };
    for (const auto& each : runs) {
        SCOPED_TRACE(each.name);
        const CliRun run = RunCli(each.arguments, each.input);
        EXPECT_EQ(run.status, 0) << run.errorText;
        EXPECT_EQ(Occurrences(run.errorText, Messages::Cli::JournalNotWritten), 1u)
            << run.errorText;
        // Said once, then why: the reason does not say again that nothing was written.
        EXPECT_EQ(Occurrences(run.errorText, "not written"), 1u) << run.errorText;
    }
}

// Stopped part way, a run has written registers already: its record says how many. The PCS
// confirmed each one the run reported.
TEST_F(CliJournal, AWriteStoppedPartWayRecordsThePairsWrittenAsStopped) {
    constexpr int kPairs = 200; // 20 s of pauses: the signal comes long before the end
    StartPcs();
    std::string list;
    for (int pair = 0; pair < kPairs; ++pair)
        list += std::to_string(4096 + pair) + "\n" + std::to_string(pair) + "\n";
    CliProcess cli({"--json", "write", m_pcsAddress, WriteFile("long.ini", list).string()}, "");
    ASSERT_TRUE(cli.WaitForLine([](const std::string& l) { return IsEvent(l, "write"); }, 20s));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.WaitForExit(10s), 143);
    const std::size_t reported = Named(cli.Lines(), "write").size();
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].job, JournalJob::Batch);
    EXPECT_EQ(records[0].pcsAddress, m_pcsAddress);
    EXPECT_EQ(records[0].outcome, "stopped");
    EXPECT_EQ(records[0].message, JournalWord::BatchStoppedText);
    EXPECT_EQ(records[0].pairsInFile, kPairs);
    EXPECT_EQ(records[0].pairsWritten, static_cast<std::int64_t>(reported));
    EXPECT_LT(records[0].pairsWritten, kPairs);
}

// Every PCS whose update ended before its file went has its line, with the firmware it was meant
// to get: turned down at the access step (a wrong code, nothing listening, no answer, another
// model) or given access and never connected back.
TEST_F(CliJournal, AHandshakeThatGivesNoAccessLeavesARecord) {
    const struct {
        const char* name;
        std::optional<std::vector<std::string>> pcs; // how the PCS runs; none: not at all
        bool wrongCode;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"wrong code", std::vector<std::string>{}, true, {}, Messages::WrongPassword},
        {"nothing listening", std::nullopt, false, {}, Messages::HandshakeTimeout},
        {"no answer",
         std::vector<std::string>{"--fault", "silent"},
         false,
         {"--timeout", "1"},
         Messages::ServerIpCheckFailed},
        {"another model",
         std::vector<std::string>{"--identity", "OTHER-PCS"},
         false,
         {},
         Messages::ServerIpCheckFailed},
        {"no connect back",
         std::vector<std::string>{"--no-connect-back"},
         false,
         {"--wait", "1"},
         Messages::Cli::NoConnectBack},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        m_pcs.reset();
        if (each.pcs)
            StartPcs(*each.pcs);
        std::filesystem::remove(JournalFile());
        std::string code = kAccessCode;
        if (each.wrongCode)
            code.back() = code.back() == '0' ? '1' : '0';
        const std::filesystem::path firmware = MakeFirmware(10);
        std::vector<std::string> arguments{"update", m_pcsAddress, firmware.string()};
        arguments.insert(arguments.end(), each.options.begin(), each.options.end());
        const CliRun run = RunCli(arguments, code + "\n");
        EXPECT_EQ(run.status, 1) << run.errorText;
        const std::vector<JournalRecord> records = Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].job, JournalJob::Firmware);
        EXPECT_EQ(records[0].pcsAddress, m_pcsAddress);
        EXPECT_EQ(records[0].fileName, firmware.filename().string());
        EXPECT_EQ(records[0].fileSha256, Sha256Of(firmware));
        EXPECT_EQ(records[0].bytesAcknowledged, 0);
        EXPECT_EQ(records[0].outcome, "failed");
        EXPECT_EQ(records[0].message, each.message);
        EXPECT_EQ(FileLines(JournalFile()).at(0).find(code), std::string::npos);
    }
}

TEST_F(CliJournal, JournalCommandShowsTheRecordsAsked) {
    StartPcs();
    const std::filesystem::path list = WriteFile("site.ini", kRegisterList);
    ASSERT_EQ(RunCli({"write", m_pcsAddress, list.string()}).status, 0);
    const std::string line = FileLines(JournalFile()).at(0);
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> lines;
    } queries[] = {
        {{"journal", "--json"}, {line}},
        {{"journal", "--json", "--pcs", m_pcsAddress}, {line}},
        {{"journal", "--json", "--pcs", "127.255.255.254"}, {}},
        {{"journal", "--json", "--since", "2000-01-01"}, {line}},
        {{"journal", "--json", "--since", "2999-01-01"}, {}},
    };
    for (const auto& query : queries) {
        SCOPED_TRACE(query.arguments.back());
        const CliRun run = RunCli(query.arguments);
        EXPECT_EQ(run.status, 0) << run.errorText;
        EXPECT_EQ(run.lines, query.lines);
    }
    const CliRun table = RunCli({"journal"});
    EXPECT_EQ(table.status, 0);
    ASSERT_EQ(table.lines.size(), 2u); // the header and the record
    EXPECT_NE(table.lines[1].find("site.ini"), std::string::npos) << table.lines[1];
}

// The restart comes three seconds after the file, after the settle that ends the transfer
// here: a reset within the settle would fail the transfer.
TEST_F(CliJournal, WaitBackTellsWhatThePcsDidAfterTheFile) {
    const std::size_t size = 4096;
    const struct {
        const char* name;
        std::vector<std::string> simOptions;
        int status;
        ComebackEnding ending;
        const char* outcome; // of the PCS's outcome event, told after what it did
    } cases[] = {
        {"restarts", {"--restart-after-firmware", "3,0.5"}, 0, ComebackEnding::Back, "updated"},
        {"never goes away",
         {},
         0,
         ComebackEnding::NeverWentAway,
         Messages::Comeback::OutcomeNeverWentAway},
        {"never comes back",
         {"--restart-after-firmware", "3,never"},
         1,
         ComebackEnding::NotBackInTime,
         Messages::Comeback::OutcomeNotBackInTime},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<std::string> options = each.simOptions;
        if (!options.empty())
            options.insert(options.end(), {"--firmware-size", std::to_string(size)});
        StartPcs(options);
        std::filesystem::remove(JournalFile());
        const CliRun run = Update(MakeFirmware(size), {"--json", "--wait-back", "6"});
        EXPECT_EQ(run.status, each.status) << run.errorText;
        const auto back = Named(run.lines, "back");
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].at("pcs"), m_pcsAddress);
        EXPECT_EQ(back[0].at("exit"), std::to_string(each.status));
        // One outcome, told once the watch has ended, and agreeing with the exit status.
        const auto outcomes = Named(run.lines, "outcome");
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].at("outcome"), each.outcome);
        EXPECT_EQ(outcomes[0].at("exit"), std::to_string(each.status));
        EXPECT_LT(FirstEvent(run.lines, "back"), FirstEvent(run.lines, "outcome"));
        const std::vector<JournalRecord> records = Records();
        ASSERT_EQ(records.size(), 1u);
        ASSERT_TRUE(records[0].back);
        EXPECT_EQ(records[0].back->text, back[0].at("text"));
        EXPECT_EQ(records[0].back->seconds.has_value(), each.ending == ComebackEnding::Back);
        EXPECT_EQ(records[0].outcome, each.status == 0 ? "done" : "failed");
        if (each.ending != ComebackEnding::Back)
            EXPECT_EQ(back[0].at("text"), ComebackText({0, each.ending, {}}));
        else
            EXPECT_EQ(back[0].at("text").rfind(Messages::Comeback::BackAfter, 0), 0u);
        m_pcs.reset();
    }
}

// Ctrl+C ends the watch of a PCS that went away at once; its transfer is still recorded.
TEST_F(CliJournal, InterruptEndsTheWaitBackAtOnce) {
    const std::size_t size = 4096;
    // After the settle that ends the transfer, so that the restart meets the wait-back.
    StartPcs({"--restart-after-firmware", "3,never", "--firmware-size", std::to_string(size)});
    CliProcess cli(
        {"--json", "update", m_pcsAddress, MakeFirmware(size).string(), "--wait-back", "600"},
        kAccessCode + "\n");
    ASSERT_TRUE(m_pcs->WaitForEvent(
        [](const PcsSimEvent& event) { return event.Get("event") == "restarting"; }, 20s));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.WaitForExit(10s), 130);
    EXPECT_TRUE(Named(cli.Lines(), "interrupted").size() == 1u);
    EXPECT_TRUE(Named(cli.Lines(), "back").empty());
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytesAcknowledged, static_cast<std::int64_t>(size));
    EXPECT_FALSE(records[0].back);
}

} // namespace
