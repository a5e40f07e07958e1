#include "cli/ProgressText.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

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

struct Figures {
    std::string percent;  // " 45%"
    std::string bytes;    // "1.8 MiB / 4.0 MiB"
    std::string rate;     // "600.0 KiB/s"; empty before there is one
    std::string timeLeft; // "4 s left"; empty with the rate
};

Figures FiguresOf(const TransferProgress& progress) {
    Figures figures;
    char percentText[8];
    std::snprintf(percentText, sizeof percentText, "%3d%%", Percent(progress));
    figures.percent = percentText;
    figures.bytes = ByteCountText(progress.acknowledged);
    figures.bytes.append(" / ").append(ByteCountText(progress.total));
    if (progress.elapsed.count() <= 0 || progress.acknowledged == 0)
        return figures;
    const double perSecond = static_cast<double>(progress.acknowledged) * 1000.0 /
                             static_cast<double>(progress.elapsed.count());
    const std::uint64_t left = progress.total - progress.acknowledged;
    const auto secondsLeft =
        static_cast<std::uint64_t>(static_cast<double>(left) / perSecond + 0.5);
    figures.rate = ByteCountText(static_cast<std::uint64_t>(perSecond)).append("/s");
    figures.timeLeft = std::to_string(secondsLeft).append(" s left");
    return figures;
}

// The figures joined by two blanks, the empty ones left out.
std::string Joined(std::initializer_list<const std::string*> parts) {
    std::string text;
    for (const std::string* part : parts) {
        if (part->empty())
            continue;
        if (!text.empty())
            text.append("  ");
        text.append(*part);
    }
    return text;
}

// The fullest form that fits `width`: the bar goes first, then the byte counts, then the rate,
// so that a narrow terminal still shows how far and how long.
std::string FittedLine(const std::string& head, const TransferProgress& progress, int barWidth,
                       std::size_t width) {
    const Figures figures = FiguresOf(progress);
    const std::string bar = Bar(Percent(progress), barWidth);
    // Appended: GCC 12 at -O3 takes a literal + std::string for overlapping copies.
    const std::string forms[] = {
        std::string(head).append(bar).append(" ").append(
            Joined({&figures.percent, &figures.bytes, &figures.rate, &figures.timeLeft})),
        std::string(head).append(
            Joined({&figures.percent, &figures.bytes, &figures.rate, &figures.timeLeft})),
        std::string(head).append(Joined({&figures.percent, &figures.rate, &figures.timeLeft})),
        std::string(head).append(Joined({&figures.percent, &figures.timeLeft})),
    };
    for (const std::string& form : forms)
        if (form.size() <= width)
            return form;
    return forms[std::size(forms) - 1];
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

std::string ProgressText(const TransferProgress& progress, std::size_t width) {
    return FittedLine({}, progress, kBarWidth, width);
}

std::string PcsProgressText(const std::string& pcs, const TransferProgress& progress,
                            std::size_t width) {
    std::string head = pcs;
    head.resize(std::max<std::size_t>(head.size() + 1, kPcsColumn), ' ');
    return FittedLine(head, progress, kPcsBarWidth, width);
}
