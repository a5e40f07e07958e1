/*
 * Keeps one width per column, starting from the headings and only ever widened by Measure, and
 * pads cells to it in Line. Both clean a cell with PrintableCell before taking its width.
 */
#include "journal/TextColumns.h"

#include <QString>
#include <algorithm>

namespace {

// Characters, not bytes, so that a name in another script keeps its column straight.
std::size_t Width(const std::string& cell) {
    return static_cast<std::size_t>(QString::fromStdString(cell).size());
}

} // namespace

// m_widths takes its size from m_header, not from the moved-from parameter, so m_header must stay
// declared before it.
TextColumns::TextColumns(Row header, std::vector<bool> rightAligned)
    : m_header(std::move(header)), m_rightAligned(std::move(rightAligned)),
      m_widths(m_header.size(), 0) {
    Measure(m_header);
}

void TextColumns::Measure(const Row& row) {
    for (std::size_t column = 0; column < m_widths.size(); ++column)
        m_widths[column] = std::max(m_widths[column], Width(PrintableCell(row.at(column))));
}

std::string TextColumns::Header() const {
    return Line(m_header);
}

std::string TextColumns::Line(const Row& row) const {
    std::string line;
    for (std::size_t column = 0; column < m_widths.size(); ++column) {
        const std::string cell = PrintableCell(row.at(column));
        // The subtraction is unsigned, so the row must have been measured before: no cell may be
        // wider than its column.
        const std::string padding(m_widths[column] - Width(cell), ' ');
        const bool last = column + 1 == m_widths.size();
        line += m_rightAligned[column] ? padding + cell : cell + (last ? std::string() : padding);
        line += last ? "\n" : "  ";
    }
    return line;
}

std::string PrintableCell(const std::string& text) {
    std::string cell = text;
    for (char& c : cell)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return cell;
}
