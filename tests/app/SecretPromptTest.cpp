// The hidden prompt of kestrel-access-code on a terminal: a signal that ends the program
// there leaves the terminal echoing again.
#include <array>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The tool on a pseudo-terminal of its own, as a person at a terminal runs it.
class ToolOnTerminal {
public:
    ToolOnTerminal() {
        // On failure m_child keeps its -1, so Started() is false and the destructor has no process
        // to end.
        if (::openpty(&m_controller, &m_terminal, nullptr, nullptr, nullptr) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
            RunTool();
    }
    ~ToolOnTerminal() {
        // Only a child not yet waited for is killed. Once WaitForEnd has collected it, its process
        // id may belong to another process.
        if (m_child > 0 && !m_ended) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_controller);
        ::close(m_terminal);
    }
    // A copy would close the same descriptors and end the same child a second time.
    ToolOnTerminal(const ToolOnTerminal&) = delete;
    ToolOnTerminal& operator=(const ToolOnTerminal&) = delete;

    bool Started() const { return m_child > 0; }
    pid_t Child() const { return m_child; }
    int Controller() const { return m_controller; }

    // Collects what the tool writes until the text appears; false after 10 s without it.
    bool WaitForOutput(const std::string& text) {
        // Output gathers over all calls, so text that arrived together with an earlier match is
        // still found. The 10 s start anew with each piece read.
        std::array<char, 256> piece{};
        while (m_output.find(text) == std::string::npos) {
            pollfd ready{m_controller, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0)
                return false;
            const ssize_t got = ::read(m_controller, piece.data(), piece.size());
            if (got <= 0)
                return false;
            m_output.append(piece.data(), static_cast<std::size_t>(got));
        }
        return true;
    }
    const std::string& Output() const { return m_output; }
    // Asks the terminal itself rather than the tool, so it also answers after the tool has ended.
    bool Echoing() const {
        termios settings{};
        return ::tcgetattr(m_terminal, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }
    int WaitForEnd() {
        int status = 0;
        ::waitpid(m_child, &status, 0);
        m_ended = true;
        return status;
    }

private:
    // The new session has no controlling terminal, which lets TIOCSCTTY make the pseudo-terminal
    // the controlling one; without that a Ctrl-C byte would raise no signal in the tool. _exit
    // ends a child whose exec failed without running the test program's exit handlers in it.
    [[noreturn]] void RunTool() {
        ::setsid();
        ::ioctl(m_terminal, TIOCSCTTY, 0);
        for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(m_terminal, stream);
        ::execl(KESTREL_ACCESS_CODE_PATH, KESTREL_ACCESS_CODE_PATH, nullptr);
        ::_exit(127);
    }

    int m_controller = -1;
    // The test keeps this side open for its whole life: the settings stay readable after the
    // child's copies are closed, and reads from the controller do not fail for want of an open
    // terminal.
    int m_terminal = -1;
    pid_t m_child = -1;
    bool m_ended = false;
    std::string m_output;
};

struct Interruption {
    const char* name;
    void (*interrupt)(const ToolOnTerminal& tool);
    int signal;
};

// GoogleTest finds this by its name and signature and prints the case's name instead of its raw
// bytes.
void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

class SecretPrompt : public ::testing::TestWithParam<Interruption> {};

TEST_P(SecretPrompt, EndingTheProgramAtThePromptTurnsEchoBackOn) {
    ToolOnTerminal tool;
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(tool.Echoing());
    ASSERT_TRUE(tool.WaitForOutput("New access code: "));
    // The prompt comes once echo is off.
    EXPECT_FALSE(tool.Echoing());
    GetParam().interrupt(tool);
    const int status = tool.WaitForEnd();
    // The tool must die of the signal itself. An ordinary exit with a code such as 130 would fail
    // here, since its parent could not tell that a signal ended it.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
    EXPECT_TRUE(tool.Echoing());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SecretPrompt,
    ::testing::Values(
        Interruption{"CtrlC",
                     [](const ToolOnTerminal& tool) {
                         // Typed as a byte and not sent with kill: the terminal turns it into
                         // SIGINT for its foreground process group, which works only while the
                         // prompt leaves signal keys on.
                         const char interrupt = '\x03';
                         ASSERT_EQ(::write(tool.Controller(), &interrupt, 1), 1);
                     },
                     SIGINT},
        Interruption{"Terminate", [](const ToolOnTerminal& tool) { ::kill(tool.Child(), SIGTERM); },
                     SIGTERM},
        Interruption{"HangUp", [](const ToolOnTerminal& tool) { ::kill(tool.Child(), SIGHUP); },
                     SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecretPromptEcho, AnsweredPromptsLeaveEchoOnAndShowNoCode) {
    ToolOnTerminal tool;
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(tool.WaitForOutput("New access code: "));
    // Five characters and the line break make 6 bytes. The code is too short, so the tool refuses
    // it and exits with 1.
    ASSERT_EQ(::write(tool.Controller(), "SHORT\n", 6), 6);
    ASSERT_TRUE(tool.WaitForOutput("exactly 9 characters"));
    const int status = tool.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(tool.Echoing());
    // Had echo been on, the terminal would have sent the typed code back to the controller, where
    // WaitForOutput collects it.
    EXPECT_EQ(tool.Output().find("SHORT"), std::string::npos) << tool.Output();
}

} // namespace
