// The one-line progress bar of a firmware transfer on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct TransferProgress {
    std::uint64_t acknowledged = 0;
    std::uint64_t total = 0;
    std::chrono::milliseconds elapsed{0};
};

// "[#########           ]  45%  1.8 MiB / 4.0 MiB  600.0 KiB/s  4 s left"; the rate and the
// time left only once some time has passed and some bytes have been acknowledged.
std::string ProgressText(const TransferProgress& progress);

// One PCS's line among several, with a shorter bar so that it fits 80 columns:
// "10.4.0.17        [####      ]  45%  1.8 MiB / 4.0 MiB  600.0 KiB/s  4 s left"
std::string PcsProgressText(const std::string& pcs, const TransferProgress& progress);

// "512 B", "3.5 KiB", "12.0 MiB"
std::string ByteCountText(std::uint64_t bytes);
