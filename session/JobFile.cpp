/*
 * Builds the record of a job's file, from figures already known or from the disk.
 */
#include "session/JobFile.h"

#include "platform/FileSha256.h"

#include <sys/stat.h>

JobFile MakeJobFile(const std::string& path, const std::string& sha256, std::int64_t bytes) {
    JobFile file;
    file.path = path;
    file.sha256 = sha256;
    file.bytes = bytes;
    return file;
}

JobFile DescribeJobFile(const std::string& path) {
    // Starts as an unreadable file, with no digest and size -1; each read below replaces its own
    // field only.
    JobFile file = MakeJobFile(path, {}, -1);
    if (const FileSha256Result digest = Sha256OfPath(path); digest.sha256)
        file.sha256 = *digest.sha256;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0)
        file.bytes = static_cast<std::int64_t>(status.st_size);
    return file;
}
