// The one-line progress bar of a firmware transfer on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct TransferProgress {
    std::uint64_t acknowledged = 0;
    std::uint64_t total = 0;
    std::chrono::milliseconds elapsed{0};
};

// Lines fit a terminal of 80 columns, whose last one stays empty.
inline constexpr std::size_t kProgressWidth = 79;

// "[#########           ]  45%  1.8 MiB / 4.0 MiB  600.0 KiB/s  4 s left"; the rate and the
// time left only once some time has passed and some bytes have been acknowledged. In fewer
// than `width` columns the bar goes first, then the byte counts, then the rate.
std::string ProgressText(const TransferProgress& progress, std::size_t width = kProgressWidth);

// One PCS's line among several, with a shorter bar:
// "10.4.0.17        [####      ]  45%  1.8 MiB / 4.0 MiB  600.0 KiB/s  4 s left"
std::string PcsProgressText(const std::string& pcs, const TransferProgress& progress,
                            std::size_t width = kProgressWidth);

// "512 B", "3.5 KiB", "12.0 MiB"
std::string ByteCountText(std::uint64_t bytes);
