#include "journal/JournalTable.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::size_t kColumns = JournalTable::kColumns;
using Row = std::array<std::string, kColumns>;
using Widths = std::array<std::size_t, kColumns>;

const Row kHeader{"TIME", "PCS", "JOB", "FILE", "OUTCOME", "BYTES/PAIRS", "SECONDS"};
// The figures line up on their right.
constexpr std::array<bool, kColumns> kRightAligned{false, false, false, false, false, true, true};

std::string Printable(const std::string& text) {
    std::string cell = text;
    for (char& c : cell)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return cell;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

Row RowOf(const JournalRecord& record) {
    const bool firmware = record.job == JournalJob::Firmware;
    const std::string amount =
        firmware ? std::to_string(record.bytesAcknowledged) + '/' + std::to_string(record.fileBytes)
                 : std::to_string(record.pairsWritten) + '/' + std::to_string(record.pairsInFile);
    return {record.time.toUTC().toString(Qt::ISODate).toStdString(),
            Printable(record.pcsAddress),
            firmware ? "firmware" : "batch",
            Printable(record.fileName),
            Printable(record.outcome),
            amount,
            Seconds(record.seconds)};
}

// Characters, not bytes, so that a name in another script keeps its column straight.
std::size_t Width(const std::string& cell) {
    return static_cast<std::size_t>(QString::fromStdString(cell).size());
}

void Widen(Widths& widths, const Row& row) {
    for (std::size_t column = 0; column < kColumns; ++column)
        widths[column] = std::max(widths[column], Width(row[column]));
}

std::string Line(const Row& row, const Widths& widths) {
    std::string line;
    for (std::size_t column = 0; column < kColumns; ++column) {
        const std::string padding(widths[column] - Width(row[column]), ' ');
        const bool last = column + 1 == kColumns;
        line += kRightAligned[column] ? padding + row[column]
                                      : row[column] + (last ? std::string() : padding);
        line += last ? "\n" : "  ";
    }
    return line;
}

} // namespace

JournalTable::JournalTable() {
    Widen(m_widths, kHeader);
}

void JournalTable::Measure(const JournalRecord& record) {
    Widen(m_widths, RowOf(record));
}

std::string JournalTable::Header() const {
    return Line(kHeader, m_widths);
}

std::string JournalTable::Row(const JournalRecord& record) const {
    return Line(RowOf(record), m_widths);
}
