// Cells laid out for a terminal: each column as wide as its widest cell, control characters
// shown as '?', so that a file name cannot drive the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TextColumns {
public:
    using Row = std::vector<std::string>;

    // `rightAligned`: one flag a column, for the figures that line up on their right.
    TextColumns(Row header, std::vector<bool> rightAligned);
    void Measure(const Row& row);
    std::string Header() const;
    // The row's cells padded to the widths measured, ended by a new line.
    std::string Line(const Row& row) const;

private:
    Row m_header;
    std::vector<bool> m_rightAligned;
    std::vector<std::size_t> m_widths;
};

std::string PrintableCell(const std::string& text);
