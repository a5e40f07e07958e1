// --help and --version of the window and of kestrel-access-code, as from an SSH session
// without a display.
#include "PipedChild.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

struct Ran {
    // Stays -1 when no exit status arrives within the wait, a value that matches neither the 0 nor
    // the 1 the tests expect.
    int status = -1;
    std::string output; // standard output and error together
};

// Runs the program with no display in its environment.
Ran RunWithoutDisplay(const std::string& program, const std::vector<std::string>& arguments) {
    // Each -u makes env drop one variable and keep the rest of the environment. The program
    // follows these options, so the arguments appended next go to it and not to env.
    std::vector<std::string> command{"-u", "DISPLAY",         "-u",   "WAYLAND_DISPLAY",
                                     "-u", "QT_QPA_PLATFORM", program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    PipedChild child("/usr/bin/env", command);
    Ran ran;
    char buffer[4096];
    // Reading to the end of the output comes before the wait: a child that filled the pipe would
    // block on writing and never exit.
    for (ssize_t got; (got = ::read(child.OutputFd(), buffer, sizeof buffer)) > 0;)
        ran.output.append(buffer, static_cast<std::size_t>(got));
    ran.status = child.WaitForExit(30s).value_or(-1);
    return ran;
}

struct AnswerCase {
    const char* program;
    const char* argument;
    const char* firstWords;
};

TEST(ProgramOptions, HelpAndVersionNeedNoDisplay) {
    const AnswerCase cases[] = {
        {KESTREL_PATH, "--help", "Usage: kestrel "},
        {KESTREL_PATH, "-h", "Usage: kestrel "},
        {KESTREL_PATH, "--version", "kestrel "},
        {KESTREL_PATH, "-V", "kestrel "},
        {KESTREL_ACCESS_CODE_PATH, "--help", "Usage: kestrel-access-code"},
        {KESTREL_ACCESS_CODE_PATH, "--version", "kestrel-access-code "},
    };
    for (const AnswerCase& answer : cases) {
        const Ran ran = RunWithoutDisplay(answer.program, {answer.argument});
        EXPECT_EQ(ran.status, 0) << answer.program << " " << answer.argument << ran.output;
        // A search that may only start at 0 is a prefix test: it gives 0 when the output begins
        // with these words and npos otherwise.
        EXPECT_EQ(ran.output.rfind(answer.firstWords, 0), 0u) << ran.output;
    }
}

TEST(ProgramOptions, AnAccessCodeToolArgumentItDoesNotKnowIsOneLine) {
    for (const char* wrong : {"--bogus", "ABC123456"}) {
        const Ran ran = RunWithoutDisplay(KESTREL_ACCESS_CODE_PATH, {wrong});
        EXPECT_EQ(ran.status, 1);
        // The first line break must be the last character, so "abc\n" passes with 3 == 4 - 1 and a
        // second line fails. Empty output would pass too, as npos equals 0 - 1; the searches below
        // catch it.
        EXPECT_EQ(ran.output.find('\n'), ran.output.size() - 1) << ran.output;
        EXPECT_NE(ran.output.find(wrong), std::string::npos) << ran.output;
        EXPECT_NE(ran.output.find("--help"), std::string::npos) << ran.output;
    }
}

} // namespace
