// What the service record keeps of the file a job sent: its name, size and digest.
#pragma once

#include <cstdint>
#include <string>

struct JobFile {
    std::string path;
    std::string sha256;     // empty when the file could not be read
    std::int64_t bytes = 0; // -1 when the file could not be read
    // A firmware file's signer and what it wrote, when a trusted key verified it; or why a file
    // refused for its signature went out anyway, on the engineer's word.
    std::string signerKey;
    std::string trustedComment;
    std::string sentUnsigned;
};

// A file as read for a job; the signature fields of a firmware file are the front end's to fill.
JobFile MakeJobFile(const std::string& path, const std::string& sha256, std::int64_t bytes);
// Reads the file whole for its digest; a file that cannot be read is kept by its name alone.
JobFile DescribeJobFile(const std::string& path);
