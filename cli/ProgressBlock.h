// The progress lines of several PCS fitted to a terminal, so that redrawing them in place never
// scrolls: a wrapped or scrolled line would leave the cursor above or below the block.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TerminalSize {
    std::size_t rows = 24;
    std::size_t columns = 80;
};

// At most one line fewer than the terminal has rows, the last of them saying how many are left
// out; no line reaching the last column.
std::vector<std::string> FitProgressBlock(std::vector<std::string> lines, TerminalSize size);
