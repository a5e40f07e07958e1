/*
 * Paces a reader by bytes and time. The caller asks Allowance, reads no more than that and reports
 * the amount to Consumed, which updates the total and the resume time for the next call. Bites are
 * cut short so that reads land exactly on the pause and drop points.
 */
#include "FirmwareReadPolicy.h"

#include <algorithm>

namespace {

constexpr std::size_t FULL_SPEED_BITE = 64 * 1024;
// A slow reader takes about this many bites a second.
constexpr std::uint64_t SLOW_BITES_PER_SECOND = 50;

// Gives 0 once the limit is passed, so the unsigned subtraction cannot wrap.
std::size_t Remaining(std::uint64_t limit, std::uint64_t received) {
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(limit > received ? limit - received : 0, FULL_SPEED_BITE));
}

} // namespace

FirmwareReadPolicy::FirmwareReadPolicy(const ReadLimits& limits, Clock::time_point start)
    : limits_(limits), resumeAt_(start) {
    // Lets a pause point of 0 take effect before the first byte.
    Consumed(0, start);
}

std::size_t FirmwareReadPolicy::Allowance(Clock::time_point now) const {
    if (DropReached() || now < resumeAt_) {
        return 0;
    }
    return BiteSize();
}

void FirmwareReadPolicy::Consumed(std::size_t bytes, Clock::time_point now) {
    received_ += bytes;
    if (limits_.pauseAfter && !paused_ && received_ >= *limits_.pauseAfter) {
        paused_ = true;
        resumeAt_ = std::max(resumeAt_, now + limits_.pause);
    }
    if (limits_.bytesPerSecond && bytes > 0) {
        // At 1000 bytes a second a bite is 1000 / 50 = 20 bytes, and reading it holds the next one
        // back by 20 ms.
        const auto pace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
            static_cast<double>(bytes) / static_cast<double>(*limits_.bytesPerSecond)));
        resumeAt_ = std::max(resumeAt_, now + pace);
    }
}

bool FirmwareReadPolicy::DropReached() const {
    return limits_.dropAfter && received_ >= *limits_.dropAfter;
}

std::size_t FirmwareReadPolicy::BiteSize() const {
    std::size_t bite = FULL_SPEED_BITE;
    if (limits_.dropAfter) {
        bite = std::min(bite, Remaining(*limits_.dropAfter, received_));
    }
    if (limits_.pauseAfter && !paused_) {
        bite = std::min(bite, Remaining(*limits_.pauseAfter, received_));
    }
    if (limits_.bytesPerSecond) {
        // Below 50 bytes a second the division gives 0, which would stop reading for good, so at
        // least one byte is allowed.
        bite = std::min<std::size_t>(
            bite, std::max<std::uint64_t>(1, *limits_.bytesPerSecond / SLOW_BITES_PER_SECOND));
    }
    return bite;
}
