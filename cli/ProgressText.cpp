#include "cli/ProgressText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBarWidth = 20;
constexpr int kPcsBarWidth = 10;
// Room for the longest dotted address and a blank.
constexpr int kPcsColumn = 16;

int Percent(const TransferProgress& progress) {
    // An empty file is done as soon as it starts.
    if (progress.total == 0)
        return 100;
    return static_cast<int>(progress.acknowledged * 100 / progress.total);
}

// Built by appending: GCC 12 at -O3 takes a literal + std::string for overlapping copies.
std::string Bar(int percent, int width) {
    const auto filled = static_cast<std::size_t>(percent * width / 100);
    std::string bar = "[";
    bar.append(filled, '#').append(static_cast<std::size_t>(width) - filled, ' ').append("]");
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

std::string BarAndFigures(const TransferProgress& progress, int barWidth) {
    const int percent = Percent(progress);
    char percentText[8];
    std::snprintf(percentText, sizeof percentText, "%3d%%", percent);
    std::string text = Bar(percent, barWidth);
    text.append(" ")
        .append(percentText)
        .append("  ")
        .append(ByteCountText(progress.acknowledged))
        .append(" / ")
        .append(ByteCountText(progress.total))
        .append(RateAndTimeLeft(progress));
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
    return BarAndFigures(progress, kBarWidth);
}

std::string PcsProgressText(const std::string& pcs, const TransferProgress& progress) {
    std::string line = pcs;
    line.resize(std::max<std::size_t>(line.size() + 1, kPcsColumn), ' ');
    return line.append(BarAndFigures(progress, kPcsBarWidth));
}
