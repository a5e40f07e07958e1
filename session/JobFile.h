// What the service record keeps of the file a job sent: its name, size and digest.
#pragma once

#include <cstdint>
#include <string>

struct JobFile {
    std::string path;
    std::string sha256;     // empty when the file could not be read
    std::int64_t bytes = 0; // -1 when the file could not be read
};

// Reads the file whole for its digest; a file that cannot be read is kept by its name alone.
JobFile DescribeJobFile(const std::string& path);
