#include "cli/ProgressText.h"

#include <cstdio>

namespace {

constexpr int kBarWidth = 20;

int Percent(const TransferProgress& progress) {
    // An empty file is done as soon as it starts.
    if (progress.total == 0)
        return 100;
    return static_cast<int>(progress.acknowledged * 100 / progress.total);
}

// Built by appending: GCC 12 at -O3 takes a literal + std::string for overlapping copies.
std::string Bar(int percent) {
    const auto filled = static_cast<std::size_t>(percent * kBarWidth / 100);
    std::string bar = "[";
    bar.append(filled, '#').append(kBarWidth - filled, ' ').append("]");
    return bar;
}

std::string RateAndTimeLeft(const TransferProgress& progress) {
    if (progress.elapsed.count() <= 0 || progress.acknowledged == 0)
        return {};
    const double perSecond = static_cast<double>(progress.acknowledged) * 1000.0 /
                             static_cast<double>(progress.elapsed.count());
    const std::uint64_t left = progress.total - progress.acknowledged;
    const auto secondsLeft =
        static_cast<std::uint64_t>(static_cast<double>(left) / perSecond + 0.5);
    std::string text = "  ";
    text.append(ByteCountText(static_cast<std::uint64_t>(perSecond)))
        .append("/s  ")
        .append(std::to_string(secondsLeft))
        .append(" s left");
    return text;
}

} // namespace

std::string ByteCountText(std::uint64_t bytes) {
    constexpr double kKiB = 1024.0;
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / kKiB);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (kKiB * kKiB));
    return text;
}

std::string ProgressText(const TransferProgress& progress) {
    const int percent = Percent(progress);
    char percentText[8];
    std::snprintf(percentText, sizeof percentText, "%3d%%", percent);
    return Bar(percent) + " " + percentText + "  " + ByteCountText(progress.acknowledged) + " / " +
           ByteCountText(progress.total) + RateAndTimeLeft(progress);
}
