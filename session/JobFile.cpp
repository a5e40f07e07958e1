#include "session/JobFile.h"

#include "platform/FileSha256.h"

#include <sys/stat.h>

JobFile DescribeJobFile(const std::string& path) {
    JobFile file{path, {}, -1};
    if (const FileSha256Result digest = Sha256OfPath(path); digest.sha256)
        file.sha256 = *digest.sha256;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0)
        file.bytes = static_cast<std::int64_t>(status.st_size);
    return file;
}
