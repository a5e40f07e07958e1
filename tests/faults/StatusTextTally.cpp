#include "StatusTextTally.h"

#include <algorithm>

void StatusTextTally::Add(const std::string& line) {
    const bool digitsOnly = !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!digitsOnly)
        return;
    for (const char c : line) {
        if (c != static_cast<char>('0' + m_characters % 10))
            m_inOrder = false;
        ++m_characters;
    }
    ++m_lines;
    m_longestLine = std::max(m_longestLine, line.size());
}
