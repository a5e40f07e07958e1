/*
 * Turns what fstat or stat reports into a FileSnapshot, so that an open file and a path can be
 * compared field by field. On failure both return null with errno still set, which a caller may
 * read for the reason.
 */
#include "platform/FileSnapshot.h"

#include <sys/stat.h>

namespace {

FileSnapshot SnapshotOf(const struct stat& status) {
    return FileSnapshot{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::int64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtim.tv_sec),
                        static_cast<std::int64_t>(status.st_mtim.tv_nsec),
                        static_cast<std::int64_t>(status.st_ctim.tv_sec),
                        static_cast<std::int64_t>(status.st_ctim.tv_nsec)};
}

} // namespace

std::optional<FileSnapshot> SnapshotOfDescriptor(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return SnapshotOf(status);
}

std::optional<FileSnapshot> SnapshotOfPath(const std::string& path) {
    struct stat status {};
    // stat follows a symbolic link, so this describes the same file that opening the path would
    // reach.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return SnapshotOf(status);
}
