/*
 * Creates benchmark files of an exact size, replacing existing content, and throws when that
 * fails.
 */
#include "BenchFiles.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace {
constexpr std::size_t kBlockSize = 1 << 20;
} // namespace

void MakeFilledFile(const std::string& path, std::uint64_t size) {
    // The fixed seed gives the same bytes on every run.
    std::mt19937 random(20240);
    std::vector<char> block(kBlockSize);
    for (char& byte : block)
        byte = static_cast<char>(random());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Repeats the one block and cuts the last write: 1.5 MiB is written as 1,048,576 and then
    // 524,288 bytes.
    for (std::uint64_t left = size; left > 0;) {
        const std::uint64_t count = std::min<std::uint64_t>(left, block.size());
        file.write(block.data(), static_cast<std::streamsize>(count));
        left -= count;
    }
    if (!file.flush())
        throw std::runtime_error("cannot write " + path);
}

void MakeSparseFile(const std::string& path, std::uint64_t size) {
    // resize_file needs an existing file; this temporary creates it and closes it at once.
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    std::error_code failure;
    std::filesystem::resize_file(path, size, failure);
    if (failure)
        throw std::runtime_error("cannot size " + path + ": " + failure.message());
}
