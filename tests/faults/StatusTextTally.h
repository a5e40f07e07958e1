// Follows the message list while the PCS streams its status text (the digits 0-9 over and
// over) and checks that the lines, put together, give back that text.
#pragma once

#include <cstddef>
#include <string>

class StatusTextTally {
public:
    // The lines of the PCS's text start "<pcs>: ".
    explicit StatusTextTally(const std::string& pcs) : m_prefix(pcs + ": ") {}

    // Lines of anything else (joins, refusals) are passed over.
    void Add(const std::string& line);

    std::size_t Characters() const { return m_characters; }
    std::size_t Lines() const { return m_lines; }
    std::size_t LongestLine() const { return m_longestLine; }
    // Whether every character came in the order it was sent, none lost or doubled.
    bool InOrder() const { return m_inOrder; }

private:
    std::string m_prefix;
    std::size_t m_characters = 0;
    std::size_t m_lines = 0;
    std::size_t m_longestLine = 0;
    bool m_inOrder = true;
};
