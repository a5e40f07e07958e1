/*
 * Runs the minisign program found on PATH to make a key pair and to sign with it. The constructor
 * makes the pair, and signing and reading the key id then work from the two stored paths. Each run
 * waits for the program and throws unless it exits with zero.
 */
#include "MinisignSigner.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

namespace {

// minisign asks nothing of a key made with -W, so its input is /dev/null.
void RunMinisign(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "minisign");
    std::vector<char*> argv;
    // These pointers lead into the strings, so the vector must not change until the program has
    // been started.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "minisign", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // waitpid runs only if the start succeeded. The message names the action, -G or -S.
    if (failed != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("minisign failed: " + arguments[1]);
}

} // namespace

MinisignSigner::MinisignSigner(const std::filesystem::path& folder, const std::string& name)
    : m_publicKey(folder / (name + ".pub")), m_secretKey(folder / (name + ".key")) {
    std::filesystem::create_directories(folder);
    // -f replaces a pair already there.
    RunMinisign({"-G", "-W", "-f", "-p", m_publicKey.string(), "-s", m_secretKey.string()});
}

std::string MinisignSigner::KeyId() const {
    std::ifstream file(m_publicKey);
    std::string comment;
    std::getline(file, comment);
    // The id is the comment's last word.
    return comment.substr(comment.rfind(' ') + 1);
}

void MinisignSigner::Sign(const std::filesystem::path& file, const std::string& trustedComment,
                          bool legacy) const {
    std::vector<std::string> arguments{"-S",          "-s", m_secretKey.string(), "-m",
                                       file.string(), "-t", trustedComment};
    if (legacy)
        arguments.push_back("-l");
    RunMinisign(arguments);
}
