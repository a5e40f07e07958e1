// A private file that only ever grows by whole lines, shared by programs writing at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class AppendStatus { Appended, PathIsSymlink, PathNotRegular, PathNotOwned, Failed };

struct AppendResult {
    AppendStatus status;
    std::string failure; // for every status but Appended: one line, the path and why
};

// Appends the bytes in one write() to the file opened with O_APPEND, so that lines of two
// programs never interleave. A file that ends inside a line (one cut short) gets its line end
// first, in the same write. The file is made 0600 and its missing folders 0700. A file that
// holds rotateAtBytes or more first becomes path + ".1", replacing the older one. Refuses a
// path that is a symlink, no regular file or another user's, as the settings file does.
AppendResult AppendToPrivateFile(const std::string& path, std::string_view bytes,
                                 std::int64_t rotateAtBytes);
