// The SHA-256 of a file's content, for the service record of the files sent to a PCS.
#pragma once

#include <optional>
#include <string>

struct FileSha256Result {
    std::optional<std::string> sha256; // 64 lower-case hex digits
    std::string failure;               // when there is no digest: one line, the path and why
};

// Reads from the start with pread, so the descriptor's own position is left where it was.
FileSha256Result Sha256OfDescriptor(int descriptor);
FileSha256Result Sha256OfPath(const std::string& path);
