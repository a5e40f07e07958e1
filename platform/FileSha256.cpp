/*
 * Hashes a whole file in one blocking call by running FileSha256Steps to its end, for the SHA-256
 * alone. Sha256OfPath opens and closes its own descriptor, while Sha256OfDescriptor leaves the
 * caller's open.
 */
#include "platform/FileSha256.h"

#include "platform/FileSha256Steps.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the reason from errno, so it must be called before another system call, such as the close,
// can overwrite it.
FileSha256Result Failure(const std::string& what) {
    return {std::nullopt, what + ": " + std::strerror(errno)};
}

FileSha256Result HashFrom(int descriptor, const std::string& name) {
    FileSha256Steps steps(descriptor, name, FileSha256Steps::Digests::Sha256);
    // With SIZE_MAX as the limit the first step already runs to the end of the file or an error.
    for (;;)
        if (std::optional<FileSha256Result> result = steps.Step(SIZE_MAX))
            return *result;
}

} // namespace

FileSha256Result Sha256OfDescriptor(int descriptor) {
    return HashFrom(descriptor, "the file");
}

FileSha256Result Sha256OfPath(const std::string& path) {
    // A FIFO must not block the open; it then fails the regular-file check.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return Failure("cannot open " + path);
    struct stat status {};
    FileSha256Result result;
    if (::fstat(descriptor, &status) != 0)
        result = Failure("cannot examine " + path);
    else if (!S_ISREG(status.st_mode))
        result = {std::nullopt, path + " is not a regular file"};
    else
        result = HashFrom(descriptor, path);
    ::close(descriptor);
    return result;
}
