// A running kestrel-cli: its standard input fed from a string, its standard output read line
// by line as it comes, its standard error kept whole.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// How the program's standard streams are given: as pipes; with input and output closed as
// `<&- >&-` leaves them; or with standard error on a terminal of its own, where a progress
// bar shows.
// InputKeptOpen: standard input stays open, silent, after the input, until the process goes.
// InputOnTerminal: standard input is a terminal of its own, typed on with Write.
enum class CliStreams {
    Piped,
    InputAndOutputClosed,
    ErrorOnTerminal,
    InputKeptOpen,
    InputOnTerminal
};

class CliProcess {
public:
    // Throws std::runtime_error when it cannot start.
    CliProcess(const std::vector<std::string>& arguments, const std::string& input,
               CliStreams streams = CliStreams::Piped);
    ~CliProcess(); // kills it if it still runs
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // True once a line that matches has been printed; false when it ended without one.
    bool WaitForLine(const std::function<bool(const std::string&)>& match,
                     std::chrono::milliseconds timeout);
    // True once standard error holds `text`; false when it ended without it.
    bool WaitForErrorText(const std::string& text, std::chrono::milliseconds timeout);
    void Signal(int signalNumber);
    // More standard input, with InputKeptOpen or InputOnTerminal: a line typed once the
    // program has asked.
    void Write(const std::string& input);
    // The exit status, 128 + signal after a signal; null when it runs past the timeout.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    std::vector<std::string> Lines() const;
    std::string ErrorText() const;

private:
    void Read(int fd, bool lines);

    pid_t pid_ = -1;
    int input_ = -1; // the write end of standard input, while it is kept open
    std::optional<int> exitStatus_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::string partial_;
    std::string errorText_;
    int openStreams_ = 2;
    std::thread outReader_;
    std::thread errReader_;
};

// Runs it to its end (at most 60 s) and returns the exit status, or -1 after the limit.
struct CliRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string errorText;
};
// Standard error's lines, without the code prompt.
std::vector<std::string> ErrorLines(const CliRun& run);
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& input = {},
              CliStreams streams = CliStreams::Piped);
