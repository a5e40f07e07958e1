/*
 * Spawns a program with both output streams on one pipe and follows it by pid until it is reaped.
 * WaitForExit alone reaps the child and fills exitStatus_, which tells the destructor and Signal
 * whether the pid still belongs to it. Reading the pipe is left to the owner, through a descriptor
 * that closes with the object.
 */
#include "PipedChild.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto EXIT_POLL_INTERVAL = std::chrono::milliseconds(10);
constexpr auto KILL_WAIT = std::chrono::seconds(5);

// A normal exit with 3 gives 3; an end by SIGTERM (15) gives 143.
int StatusFromWait(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

} // namespace

PipedChild::PipedChild(const std::string& program, const std::vector<std::string>& arguments) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec, but dup2 copies are not, so the copies stay open in the
    // started program.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    // Sockets a test holds open must not live on in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int failure =
        ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    outputFd_ = ends[0];
    // The destructor does not run when the constructor throws, so the read end is closed here.
    if (failure != 0) {
        ::close(outputFd_);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failure));
    }
}

PipedChild::~PipedChild() {
    if (!exitStatus_) {
        Signal(SIGKILL);
        WaitForExit(KILL_WAIT);
    }
    ::close(outputFd_);
}

void PipedChild::Signal(int signalNumber) {
    // Once the child is reaped, its pid may belong to another process and must not be signalled.
    if (!exitStatus_) {
        ::kill(pid_, signalNumber);
    }
}

std::optional<int> PipedChild::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitStatus_) {
        int waitStatus = 0;
        // Checked before the deadline, so a zero timeout still reaps a child that has already
        // ended.
        if (::waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
            exitStatus_ = StatusFromWait(waitStatus);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(EXIT_POLL_INTERVAL);
        }
    }
    return exitStatus_;
}

int PipedChild::TerminateAndWait(std::chrono::milliseconds grace) {
    Signal(SIGTERM);
    if (const auto status = WaitForExit(grace)) {
        return *status;
    }
    Signal(SIGKILL);
    // -1 means that the child was not reaped in time even after SIGKILL.
    return WaitForExit(KILL_WAIT).value_or(-1);
}
