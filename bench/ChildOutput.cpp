/*
 * Runs a program to its end and returns what it wrote to standard output, throwing if it cannot
 * start or does not exit with 0.
 */
#include "ChildOutput.h"

#include "UniqueFd.h"

#include <array>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The argument list must not be empty, and its first entry is a path, as posix_spawn does not
// search PATH. The pointers borrow the strings.
pid_t Spawn(const std::vector<std::string>& arguments, int output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t child = -1;
    const int failure = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return child;
}

} // namespace

std::string OutputOf(const std::vector<std::string>& arguments) {
    std::array<int, 2> ends{};
    // Close-on-exec keeps the pipe's own ends out of the child; the dup2 copy on standard output
    // lacks the flag and survives.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    UniqueFd readEnd(ends[0]);
    // The parent's write end closes when the lambda returns; left open, it would keep the read
    // loop from ever seeing end of file.
    const pid_t child = [&] {
        const UniqueFd writeEnd(ends[1]);
        return Spawn(arguments, writeEnd.Get());
    }();
    std::string output;
    std::array<char, 4096> buffer{};
    // Reads before waiting, because a child blocked on a full pipe would never exit.
    for (ssize_t got; (got = ::read(readEnd.Get(), buffer.data(), buffer.size())) > 0;)
        output.append(buffer.data(), static_cast<std::size_t>(got));
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed; it printed: " + output);
    return output;
}
