/*
 * Starts the program as a child process on pipes or pseudo-terminals and gathers its output while
 * the test runs. One thread per output stream reads until that stream ends and stores the text
 * under a shared mutex. The waiting calls sleep on a condition variable that the readers signal,
 * and they give up early once both streams have ended. Exit is polled separately, and the status
 * is remembered because a process can be reaped only once. RunCli puts these together for a run
 * that needs no dialogue.
 */
#include "CliProcess.h"

#include "res/Messages.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void ThrowIf(bool failed, const char* what) {
    if (failed)
        throw std::runtime_error(what);
}

// A pipe, or a pseudo-terminal whose controlling side is read as a pipe's reading end is.
void OpenErrorStream(int ends[2], CliStreams streams) {
    if (streams != CliStreams::ErrorOnTerminal) {
        // Close-on-exec keeps these descriptors out of the program; the copies made by dup2 don't
        // carry the flag. If the program inherited the write end of its own input, it would never
        // see the end of that input.
        ThrowIf(::pipe2(ends, O_CLOEXEC) != 0, "pipe");
        return;
    }
    // openpty takes no close-on-exec flag, so it is set on both ends afterwards.
    ThrowIf(::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0, "openpty");
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
}

// Standard input as a pipe, or as a terminal whose controlling side takes what is typed.
void OpenInputStream(int ends[2], CliStreams streams) {
    if (streams != CliStreams::InputOnTerminal) {
        ThrowIf(::pipe2(ends, O_CLOEXEC) != 0, "pipe");
        return;
    }
    // The ends are passed in reverse: the controlling side goes into ends[1], where a pipe has its
    // write end, so the constructor can treat both kinds alike.
    ThrowIf(::openpty(&ends[1], &ends[0], nullptr, nullptr, nullptr) != 0, "openpty");
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
}

} // namespace

CliProcess::CliProcess(const std::vector<std::string>& arguments, const std::string& input,
                       CliStreams streams) {
    int in[2], out[2], err[2];
    OpenInputStream(in, streams);
    ThrowIf(::pipe2(out, O_CLOEXEC) != 0, "pipe");
    OpenErrorStream(err, streams);
    pid_ = ::fork();
    ThrowIf(pid_ < 0, "fork");
    if (pid_ == 0) {
        ::dup2(err[1], STDERR_FILENO);
        if (streams == CliStreams::InputAndOutputClosed) {
            ::close(STDIN_FILENO);
            ::close(STDOUT_FILENO);
        } else {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
        }
        std::vector<char*> argv{const_cast<char*>(KESTREL_CLI_PATH)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(KESTREL_CLI_PATH, argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The input is small: a pipe holds it whole, and closing gives the end of input.
    ThrowIf(::write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()),
            "write");
    // With input_ left at -1, Write throws and the destructor has nothing to close.
    if (streams == CliStreams::InputKeptOpen || streams == CliStreams::InputOnTerminal)
        input_ = in[1];
    else
        ::close(in[1]);
    // The readers start after the last ThrowIf: an exception with a thread already running would
    // destroy a joinable std::thread, which terminates the test program.
    outReader_ = std::thread([this, fd = out[0]] { Read(fd, true); });
    errReader_ = std::thread([this, fd = err[0]] { Read(fd, false); });
}

CliProcess::~CliProcess() {
    if (input_ >= 0)
        ::close(input_);
    // A zero timeout polls once. Killing has to come before the joins, since a reader returns only
    // when its stream ends, which a running program could put off forever.
    if (!WaitForExit(std::chrono::milliseconds(0))) {
        ::kill(pid_, SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }
    outReader_.join();
    errReader_.join();
}

void CliProcess::Write(const std::string& input) {
    // A short write counts as a failure too, so the program never gets half a line unnoticed.
    ThrowIf(input_ < 0 ||
                ::write(input_, input.data(), input.size()) != static_cast<ssize_t>(input.size()),
            "write");
}

void CliProcess::Read(int fd, bool lines) {
    char buffer[4096];
    for (;;) {
        // Reads outside the lock, so a silent program doesn't block the callers that wait or copy.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A terminal's controlling side ends with EIO once the program has closed its side.
        if (got <= 0)
            break;
        const std::lock_guard lock(mutex_);
        // Standard error is kept as raw text because a prompt or a progress bar may come without a
        // newline.
        if (!lines) {
            errorText_.append(buffer, static_cast<std::size_t>(got));
            changed_.notify_all();
            continue;
        }
        partial_.append(buffer, static_cast<std::size_t>(got));
        // A read can end in the middle of a line: "a\nb" stores a and keeps b until its newline
        // arrives.
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        changed_.notify_all();
    }
    ::close(fd);
    const std::lock_guard lock(mutex_);
    // Waking the waiters here lets them stop at once instead of sitting out their timeout.
    --openStreams_;
    changed_.notify_all();
}

bool CliProcess::WaitForLine(const std::function<bool(const std::string&)>& match,
                             std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Searches from the first line each time, so a line printed before the call counts. match runs
    // with the mutex held and must not call back into this object.
    const auto found = [&] {
        for (const std::string& line : lines_)
            if (match(line))
                return true;
        return false;
    };
    changed_.wait_for(lock, timeout, [&] { return found() || openStreams_ == 0; });
    return found();
}

bool CliProcess::WaitForErrorText(const std::string& text, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto found = [&] {
        // The whole text is searched, so it doesn't matter if a phrase arrived in two reads.
        return errorText_.find(text) != std::string::npos;
    };
    changed_.wait_for(lock, timeout, [&] { return found() || openStreams_ == 0; });
    return found();
}

void CliProcess::Signal(int signalNumber) {
    ::kill(pid_, signalNumber);
}

std::optional<int> CliProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // SIGINT is 2, so a program it kills gives 130, as a shell would report it.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitStatus_;
        }
        // The child was reaped by an earlier call, so the stored status is returned. This also
        // keeps the destructor from signalling a process id that is no longer its own.
        if (ended < 0)
            return exitStatus_;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<std::string> CliProcess::Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

std::string CliProcess::ErrorText() const {
    const std::lock_guard lock(mutex_);
    return errorText_;
}

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& input,
              CliStreams streams) {
    CliProcess process(arguments, input, streams);
    CliRun run;
    run.status = process.WaitForExit(std::chrono::seconds(60)).value_or(-1);
    // The readers see the end of both streams once the process has gone.
    process.WaitForLine([](const std::string&) { return false; }, std::chrono::seconds(5));
    // Copied before process is destroyed, which also kills a program that outran the limit.
    run.lines = process.Lines();
    run.errorText = process.ErrorText();
    return run;
}

std::vector<std::string> ErrorLines(const CliRun& run) {
    std::vector<std::string> lines;
    std::istringstream text(run.errorText);
    for (std::string line; std::getline(text, line);) {
        // The prompt ends without a newline, so the next message follows it on the same line. A
        // line with the prompt alone becomes empty and is dropped.
        if (line.rfind(Messages::Cli::AccessCodePrompt, 0) == 0)
            line.erase(0, std::string(Messages::Cli::AccessCodePrompt).size());
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}
