// kestrel-cli update against the simulated PCS: whole files, refusals, a stranger, a PCS that
// drops or never connects back, Ctrl+C, and the access code kept out of every output.
#include "CliFixture.h"
#include "PlainConnection.h"
#include "UniqueLoopbackAddress.h"
#include "platform/UniqueSocket.h"
#include "res/Messages.h"

#include <arpa/inet.h>

#include <csignal>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// Copies the stream to its end instead of asking for a size first, because files under /proc
// report a size of 0. Both files read here separate their entries with NUL bytes, which
// std::string keeps, so a later find() looks past the first entry.
std::string ProcFile(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class CliUpdate : public CliFixture {
protected:
    // The run's first line: the file, its size and its SHA-256; no trusted key is installed.
    static std::string FirmwareLine(const std::filesystem::path& firmware) {
        // For a file of 10 bytes this gives "<path>: 10 bytes, sha256 <digest>, not signed". Size
        // and digest are taken from the file on disk at the time of the call, so the file must
        // still be as the run read it.
        return firmware.string() + ": " + std::to_string(std::filesystem::file_size(firmware)) +
               " bytes, sha256 " + Sha256Of(firmware) + ", not signed";
    }

protected:
    // Checks the output line by line, so that a failure prints the line concerned, and the error
    // text as a whole.
    void ExpectNoCode(const std::vector<std::string>& lines, const std::string& errorText) {
        for (const std::string& line : lines)
            EXPECT_EQ(line.find(kAccessCode), std::string::npos) << line;
        EXPECT_EQ(errorText.find(kAccessCode), std::string::npos);
    }

    // The window's texts stay in the window: no full-width marks, no address run into a word.
    void ExpectOwnWords(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            // The full-width mark is several bytes in UTF-8; find() matches the sequence as a
            // whole, not one byte of it.
            EXPECT_EQ(line.find("！"), std::string::npos) << line;
            EXPECT_EQ(line.find(m_pcsAddress + "join"), std::string::npos) << line;
        }
    }
};

TEST_F(CliUpdate, WholeFilesArriveUnchanged) {
    // One byte, one byte more than 4096, and 3 MiB (3145728 bytes): the smallest file, one that
    // just misses a round block, and one that takes many sends.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4097}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        StartPcs({"--status-text", "Updating…"});
        const std::filesystem::path firmware = MakeFirmware(size);
        const CliRun run = RunCli({"update", m_pcsAddress, firmware.string()}, kAccessCode + "\n");
        EXPECT_EQ(run.status, 0) << run.errorText;
        // With fewer than two lines, size() - 2 below would wrap round to a huge index, so the
        // test has to end here.
        ASSERT_GE(run.lines.size(), 2u);
        EXPECT_EQ(run.lines[run.lines.size() - 2], m_pcsAddress + ": firmware sent");
        EXPECT_EQ(run.lines.back(),
                  m_pcsAddress + ": the update is done once the HMI shows its home page");
        // Looked for anywhere in the output: unlike the two closing lines above, its place is not
        // fixed by this test.
        EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), m_pcsAddress + ": connected back"),
                  run.lines.end());
        ExpectOwnWords(run.lines);
        // Two events end the wait: the close of the firmware connection, or a count that has
        // reached the full size. A connection closed early thus fails at once on its byte count
        // below, instead of using up the 20 s.
        const auto received = m_pcs->WaitForEvent(
            [&](const PcsSimEvent& event) {
                return event.Get("event") == "firmware_closed" ||
                       (event.Get("event") == "firmware" &&
                        event.Get("bytes") == std::to_string(size));
            },
            20s);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->Get("bytes"), std::to_string(size));
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
        ExpectNoCode(run.lines, run.errorText);
        // This round's simulator goes before the next round starts its own, so the events read
        // there belong to one file size.
        m_pcs.reset();
    }
}

// The values are compared as strings, numbers included. at() throws when an event or a key is
// missing, which GoogleTest reports as a failure of this test.
TEST_F(CliUpdate, JsonEventsTellEveryStep) {
    StartPcs({"--status-text", "Updating"});
    const std::filesystem::path firmware = MakeFirmware(200000);
    const CliRun run =
        RunCli({"--json", "update", m_pcsAddress, firmware.string()}, kAccessCode + "\n");
    EXPECT_EQ(run.status, 0) << run.errorText;
    // The server's address and the local address in the access event must agree: the PCS connects
    // back to the address it was told, so the server has to be listening on that one.
    EXPECT_EQ(Named(run.lines, "server").at(0).at("address"), m_localAddress);
    EXPECT_EQ(Named(run.lines, "access").at(0).at("local"), m_localAddress);
    EXPECT_EQ(Named(run.lines, "handshake").at(0).at("text"), m_pcsAddress + ": access code sent");
    EXPECT_EQ(Named(run.lines, "join").at(0).at("peer"), m_pcsAddress);
    EXPECT_EQ(Named(run.lines, "pcs_text").at(0).at("text"), "Updating");
    // How many progress events come, and with which counts, depends on timing; the last one is
    // certain, with 200000 of 200000 bytes acknowledged.
    const auto progress = Named(run.lines, "progress");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().at("acknowledged"), "200000");
    EXPECT_EQ(progress.back().at("total"), "200000");
    EXPECT_EQ(Named(run.lines, "transfer").back().at("exit"), "0");
    ExpectNoCode(run.lines, run.errorText);
    ExpectOwnWords(run.lines);
}

// Clear screen, a window title ended by BEL and a clipboard write, then plain words.
constexpr const char* kControlTextHex = "1b5b324a1b5d303b6f776e6564071b5d35323b633b623364310749";
// Each control byte is expected as four printable characters: ESC as a backslash, x, 1 and b. The
// doubled backslashes keep the compiler from putting the control byte itself into the expected
// text.
constexpr const char* kControlTextShown = "\\x1b[2J\\x1b]0;owned\\x07\\x1b]52;c;b3d1\\x07I";

// Runs the same text through both output forms, since each has its own way to name the PCS: a
// field of its own in JSON, a prefix in plain lines.
TEST_F(CliUpdate, APcsTextReachesNoTerminalRawAndNamesItsPcs) {
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "lines");
        StartPcs({"--status-hex", kControlTextHex});
        const std::filesystem::path firmware = MakeFirmware(200000);
        std::vector<std::string> arguments{"update", m_pcsAddress, firmware.string()};
        if (json)
            arguments.insert(arguments.begin(), "--json");
        const CliRun run = RunCli(arguments, kAccessCode + "\n");
        EXPECT_EQ(run.status, 0) << run.errorText;
        // Looks at the raw lines before any JSON is parsed, because those are the bytes a terminal
        // would get. One ESC or BEL in any line of the run fails it.
        for (const std::string& line : run.lines)
            EXPECT_EQ(line.find_first_of("\x1b\x07"), std::string::npos) << line;
        if (json) {
            const auto texts = Named(run.lines, "pcs_text");
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].at("pcs"), m_pcsAddress);
            EXPECT_EQ(texts[0].at("text"), kControlTextShown);
        } else {
            // Exactly one whole line must match, so a text shown twice fails as well as one
            // without its address.
            EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(),
                                 m_pcsAddress + ": " + kControlTextShown),
                      1);
        }
        m_pcs.reset();
    }
}

// One way for the handshake to fail, with the one line expected on standard error.
struct FailedHandshakeCase {
    const char* name;
    // When false no simulator is started, m_pcs stays empty and simOptions goes unused.
    bool pcsListens;
    std::vector<std::string> simOptions;
    bool wrongCode;
    // On standard error; a PCS's failure names it ("127.0.0.0: " stands for its address),
    // the code checked on this PC does not.
    const char* words;
};

TEST_F(CliUpdate, AHandshakeThatFailsSaysWhyAndSendsNothing) {
    const FailedHandshakeCase cases[] = {
        {"wrong code", true, {}, true, "the access code does not match this PC's setting"},
        {"wrong model",
         true,
         {"--identity", "XYZ999"},
         false,
         "127.0.0.0: model XYZ999, expected MVQ417"},
        {"nothing listening", false, {}, false, "127.0.0.0: connection refused"},
    };
    for (const FailedHandshakeCase& failed : cases) {
        SCOPED_TRACE(failed.name);
        // Ends the previous case's simulator first; otherwise the case with nothing listening
        // would still find a PCS that answers.
        m_pcs.reset();
        if (failed.pcsListens)
            StartPcs(failed.simOptions);
        std::string code = kAccessCode;
        // Changes the last character only, so the code keeps its length: a final 0 becomes 1,
        // anything else becomes 0, and the result differs from the right code either way.
        if (failed.wrongCode)
            code.back() = code.back() == '0' ? '1' : '0';
        const std::filesystem::path firmware = MakeFirmware(10);
        const CliRun run = RunCli({"update", m_pcsAddress, firmware.string()}, code + "\n");
        EXPECT_EQ(run.status, 1) << run.errorText;
        // The whole output is compared, so a further line, such as one for a sent code, would
        // fail. The server line is there even for the wrong code: the server starts before the
        // code is checked.
        EXPECT_EQ(run.lines,
                  (std::vector<std::string>{FirmwareLine(firmware), "update server listening on " +
                                                                        m_localAddress + ":6000"}));
        std::string words = failed.words;
        if (words.rfind("127.0.0.0", 0) == 0)
            words.replace(0, 9, m_pcsAddress);
        EXPECT_EQ(ErrorLines(run), std::vector<std::string>{words});
        // Empty in the case where nothing listens; there is no event list to ask then.
        if (m_pcs) {
            EXPECT_TRUE(m_pcs->EventsNamed("access").empty());
        }
    }
}

// Port 6000 held by another run on this PC: a PCS told to connect there would reach that run.
TEST_F(CliUpdate, AServerThatCannotStartEndsTheRunBeforeAnyPcsIsContacted) {
    // The PCS does run and listen here, so any attempt to contact it would be recorded as a
    // connection.
    StartPcs();
    // Stays in scope to the end of the test, so the port is held during the whole update run.
    const UniqueSocket otherRun(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(6000);
    local.sin_addr.s_addr = ::inet_addr(m_localAddress.c_str());
    ASSERT_EQ(::bind(otherRun.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::listen(otherRun.Get(), 1), 0);
    const CliRun run =
        RunCli({"update", m_pcsAddress, MakeFirmware(10).string()}, kAccessCode + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ErrorLines(run).back(), "update server cannot bind " + m_localAddress + ":6000");
    // A check afterwards is the first connection the PCS sees.
    EXPECT_EQ(RunCli({"check", m_pcsAddress}).status, 1);
    // The check's connection is waited for first, then counted. Had the update run reached the PCS
    // too, the count would be 2, and waiting first keeps a late record from being missed.
    const std::optional<PcsSimEvent> first = m_pcs->WaitForEvent("connection", 10s);
    ASSERT_TRUE(first);
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
}

// Status 2 sets wrong usage apart from a failed update, which ends with 1. The firmware line comes
// out but no server line follows it, so the code is read before the server starts; no PCS is
// needed for this test.
TEST_F(CliUpdate, NoCodeOnInputIsAUsageError) {
    const std::filesystem::path firmware = MakeFirmware(10);
    const CliRun run = RunCli({"update", m_pcsAddress, firmware.string()}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.lines, std::vector<std::string>{FirmwareLine(firmware)});
    EXPECT_NE(run.errorText.find(Messages::Cli::NoAccessCode), std::string::npos);
}

// The handshake succeeds here and only the connect-back is missing. "--wait 1" shortens that wait
// so the test does not sit through a longer one.
TEST_F(CliUpdate, NoConnectBackWithinTheWait) {
    StartPcs({"--no-connect-back"});
    const CliRun run = RunCli({"update", m_pcsAddress, MakeFirmware(10).string(), "--wait", "1"},
                              kAccessCode + "\n");
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> errors = ErrorLines(run);
    ASSERT_FALSE(errors.empty());
    // What usually keeps a PCS from connecting back, not only that it did not.
    EXPECT_EQ(errors.back().rfind(m_pcsAddress + ": did not connect back: ", 0), 0u)
        << errors.back();
    EXPECT_NE(errors.back().find("access code set on the PCS differs"), std::string::npos);
    EXPECT_NE(errors.back().find("firewall"), std::string::npos);
    // A wait of zero is enough: the run has ended, so the access message must already have been
    // recorded. It shows that the failure came after the code was sent.
    EXPECT_TRUE(m_pcs->WaitForEvent("access", 0ms));
}

// A stranger is turned away while the server waits; Ctrl+C then ends the wait at once, and
// the code never shows in the process's arguments or environment.
TEST_F(CliUpdate, StrangerIsRefusedAndCtrlCEndsTheWait) {
    // Without a connect-back, and with 60 s to wait, the server is still open when the stranger
    // arrives and the signal comes.
    StartPcs({"--no-connect-back"});
    CliProcess cli({"--json", "update", m_pcsAddress, MakeFirmware(10).string(), "--wait", "60"},
                   kAccessCode + "\n");
    // By this event the code has been read and used, so the two checks below look at a process
    // that holds it. They must come before the signal, as /proc has the entries only while the
    // process exists.
    ASSERT_TRUE(cli.WaitForLine([](const std::string& l) { return IsEvent(l, "handshake"); }, 20s));
    EXPECT_EQ(ProcFile(cli.Pid(), "cmdline").find(kAccessCode), std::string::npos);
    EXPECT_EQ(ProcFile(cli.Pid(), "environ").find(kAccessCode), std::string::npos);
    const std::string stranger = UniqueLoopbackAddress(4);
    PlainConnection connection(stranger, m_localAddress, 6000, 5s);
    ASSERT_TRUE(connection.Connected());
    // Both conditions must hold on one line: a refusal that named some other address would not
    // count.
    ASSERT_TRUE(cli.WaitForLine(
        [&](const std::string& l) {
            return IsEvent(l, "refused") && l.find(stranger) != std::string::npos;
        },
        10s));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.WaitForExit(10s), 130);
    EXPECT_TRUE(
        cli.WaitForLine([](const std::string& l) { return IsEvent(l, "interrupted"); }, 5s));
    // The refused stranger must not have been taken for the PCS connecting back.
    EXPECT_TRUE(Named(cli.Lines(), "join").empty());
    ExpectNoCode(cli.Lines(), cli.ErrorText());
}

// The PCS drops after 100000 of 2097152 bytes, so the run must report a failure and an
// acknowledged count below the full size.
TEST_F(CliUpdate, PcsDroppingFailsTheTransfer) {
    StartPcs({"--drop-after", "100000"});
    const CliRun run = RunCli({"--json", "update", m_pcsAddress, MakeFirmware(2 << 20).string()},
                              kAccessCode + "\n");
    EXPECT_EQ(run.status, 1);
    const auto transfer = Named(run.lines, "transfer");
    ASSERT_EQ(transfer.size(), 1u);
    EXPECT_EQ(transfer[0].at("text"), "the connection dropped during the transfer");
    EXPECT_LT(std::stoull(transfer[0].at("acknowledged")), std::uint64_t{2} << 20);
}

// The PCS's TCP takes the whole file into its buffer while the PCS reads half and resets: the
// run must not call that sent.
TEST_F(CliUpdate, APcsThatResetsAfterReadingHalfFailsTheTransfer) {
    const std::uint64_t size = 100'000;
    // The 1048576-byte receive buffer is larger than the 100000-byte file, so all of it can be
    // acknowledged although the PCS reads just 50000 bytes.
    StartPcs({"--receive-buffer", "1048576", "--drop-after", std::to_string(size / 2)});
    const CliRun run =
        RunCli({"--json", "update", m_pcsAddress, MakeFirmware(size).string()}, kAccessCode + "\n");
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto transfer = Named(run.lines, "transfer");
    ASSERT_EQ(transfer.size(), 1u);
    EXPECT_NE(transfer[0].at("text"), Messages::Cli::FirmwareSent);
    // Once every byte was acknowledged, only the reset after them tells the failure.
    if (transfer[0].at("acknowledged") == std::to_string(size)) {
        EXPECT_EQ(transfer[0].at("text"), Messages::Cli::ResetAfterLastByte);
    }
    const auto closed = m_pcs->WaitForEvent("firmware_closed", 10s);
    ASSERT_TRUE(closed);
    // This counts what the PCS's program read, 50000 bytes, not what its TCP acknowledged.
    EXPECT_EQ(closed->Get("bytes"), std::to_string(size / 2));
}

// The bar is drawn on a terminal only, and without escape codes on a dumb one.
TEST_F(CliUpdate, TheProgressBarShowsOnATerminalAsItsTypeAllows) {
    // The first and third cases share a terminal type and differ in the stream; the first two
    // share the stream and differ in the type. Each condition is thus tested by itself.
    struct TerminalCase {
        const char* term;
        CliStreams streams;
        bool bar;
        bool escapes;
    };
    const TerminalCase cases[] = {{"xterm", CliStreams::ErrorOnTerminal, true, true},
                                  {"dumb", CliStreams::ErrorOnTerminal, true, false},
                                  {"xterm", CliStreams::Piped, false, false}};
    for (const TerminalCase& terminal : cases) {
        SCOPED_TRACE(std::string(terminal.term) + (terminal.bar ? " on a terminal" : " piped"));
        ::setenv("TERM", terminal.term, 1);
        // TERM is set in this process before the run starts, so that the child process inherits
        // it.
        StartPcs();
        const CliRun run = RunCli({"update", m_pcsAddress, MakeFirmware(200000).string()},
                                  kAccessCode + "\n", terminal.streams);
        EXPECT_EQ(run.status, 0) << run.errorText;
        // Compares two booleans, so one line covers both directions: the full bar must be there
        // when expected and absent when not.
        EXPECT_EQ(run.errorText.find("] 100%") != std::string::npos, terminal.bar) << run.errorText;
        EXPECT_EQ(run.errorText.find('\x1b') != std::string::npos, terminal.escapes)
            << run.errorText;
        m_pcs.reset();
    }
}

// A PCS that closes without reading leaves the next send nothing to write to: the run says
// so, where a SIGPIPE would have ended it with 141 and no word.
TEST_F(CliUpdate, APcsThatClosesWithoutReadingEndsConnectionDown) {
    StartPcs({"--drop-after", "0"});
    const CliRun run = RunCli({"--json", "update", m_pcsAddress, MakeFirmware(8 << 20).string()},
                              kAccessCode + "\n");
    // An ordinary exit status of 1 shows that the process lived to report the failure; death by
    // signal would give 128 plus the signal's number.
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto transfer = Named(run.lines, "transfer");
    ASSERT_EQ(transfer.size(), 1u);
    EXPECT_EQ(transfer[0].at("text"), "the connection dropped during the transfer");
}

TEST_F(CliUpdate, CtrlCStopsATransferUnderWay) {
    // The PCS stops reading after 64 KiB, so the transfer is surely under way when stopped.
    StartPcs({"--pause-after", "65536", "--pause-ms", "60000"});
    CliProcess cli({"--json", "update", m_pcsAddress, MakeFirmware(8 << 20).string()},
                   kAccessCode + "\n");
    // A progress event shows that bytes are moving; a signal sent earlier could end the run in the
    // handshake or in the wait for the PCS.
    ASSERT_TRUE(cli.WaitForLine([](const std::string& l) { return IsEvent(l, "progress"); }, 20s));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.WaitForExit(10s), 130);
    // Waits for the line even though the process has ended, since its last output may still be on
    // its way through the pipe.
    ASSERT_TRUE(cli.WaitForLine([](const std::string& l) { return IsEvent(l, "transfer"); }, 5s));
    const auto transfer = Named(cli.Lines(), "transfer");
    EXPECT_EQ(transfer.back().at("text"), Messages::Cli::TransferStopped);
    // The event carries the same status as the process, so a script reading JSON alone can tell a
    // stop from a failure.
    EXPECT_EQ(transfer.back().at("exit"), "130");
}

} // namespace
