/*
 * Holds each status line against one running position, so lines must be added in the order they
 * arrived.
 */
#include "StatusTextTally.h"

#include <algorithm>
#include <string_view>

void StatusTextTally::Add(const std::string& line) {
    if (!line.starts_with(m_prefix))
        return;
    const std::string_view text = std::string_view(line).substr(m_prefix.size());
    const bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!digitsOnly)
        return;
    for (const char c : text) {
        // The position runs on across lines: after a first line of 50 digits, the next must begin
        // with 0.
        if (c != static_cast<char>('0' + m_characters % 10))
            m_inOrder = false;
        ++m_characters;
    }
    ++m_lines;
    m_longestLine = std::max(m_longestLine, text.size());
}
