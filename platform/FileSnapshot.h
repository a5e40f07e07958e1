// What identifies a file's content without reading it, as archivers compare it to notice a
// file that changed while it was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct FileSnapshot {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    // A rewrite can put the old size and modification time back (touch -r does); the change
    // time it cannot set.
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileSnapshot&) const = default;
};

std::optional<FileSnapshot> SnapshotOfDescriptor(int descriptor);
// Null when the path names nothing any more.
std::optional<FileSnapshot> SnapshotOfPath(const std::string& path);
