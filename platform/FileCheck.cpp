#include "platform/FileCheck.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> UnreadableFileReason(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? "no such file" : std::strerror(errno);
    // A FIFO or a device is never opened: the open itself could wait or have effects.
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    ::close(descriptor);
    return std::nullopt;
}
