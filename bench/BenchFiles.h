// Firmware files for the benchmarks.
#pragma once

#include <cstdint>
#include <string>

// A file whose blocks are all on disk, of bytes that do not repeat within a piece.
void MakeFilledFile(const std::string& path, std::uint64_t size);
// A file that is one hole: it reads as zeros and takes no disk.
void MakeSparseFile(const std::string& path, std::uint64_t size);
