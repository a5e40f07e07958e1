// What every program does first, tried in a child process whose descriptors it may spoil.
#include "platform/ProgramStart.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's exit status: 0 when `check` held, 1 when not, 128 + signal when one ended it.
int InChild(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(check() ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProgramStart, ClosedStandardDescriptorsAreTakenBeforeAnythingElseIsOpened) {
    for (const int closed : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        EXPECT_EQ(InChild([closed] {
                      ::close(closed);
                      ::close(STDOUT_FILENO);
                      OpenStandardDescriptors();
                      const int opened = ::open("/dev/null", O_RDONLY);
                      return opened > STDERR_FILENO && ::fcntl(closed, F_GETFD) != -1 &&
                             ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
                  }),
                  0)
            << closed;
    }
}

TEST(ProgramStart, AWriteToAClosedPipeFailsInsteadOfEndingTheProgram) {
    EXPECT_EQ(InChild([] {
                  IgnoreBrokenPipes();
                  int ends[2];
                  if (::pipe(ends) != 0)
                      return false;
                  ::close(ends[0]);
                  return ::write(ends[1], "x", 1) == -1 && errno == EPIPE;
              }),
              0);
}

} // namespace
