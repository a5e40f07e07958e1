#include "cli/ProgressBlock.h"

#include <algorithm>
#include <utility>

std::vector<std::string> FitProgressBlock(std::vector<std::string> lines, TerminalSize size) {
    const std::size_t room = std::max<std::size_t>(size.rows, 2) - 1;
    if (lines.size() > room) {
        const std::size_t kept = room - 1;
        const std::size_t left = lines.size() - kept;
        lines.resize(kept);
        // Appended: GCC 12 at -O3 takes a literal + std::string for overlapping copies.
        std::string more = "(";
        more.append(std::to_string(left)).append(" more PCS receiving)");
        lines.push_back(std::move(more));
    }
    // Some terminals wrap as soon as the last column is written.
    const std::size_t width = std::max<std::size_t>(size.columns, 2) - 1;
    for (std::string& line : lines)
        if (line.size() > width)
            line.resize(width);
    return lines;
}
