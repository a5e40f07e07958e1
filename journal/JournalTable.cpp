/*
 * Turns each record into seven cells and leaves widths and padding to TextColumns. Measure and Row
 * both go through RowOf, so the text measured is the text printed. Measure each record before
 * asking for Header or any Row, or the columns will not fit it.
 */
#include "journal/JournalTable.h"

#include <cstdio>

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

TextColumns::Row RowOf(const JournalRecord& record) {
    const bool firmware = record.job == JournalJob::Firmware;
    // Done over planned, in the unit of the job: 512 of 2048 bytes gives "512/2048", 3 of 10 pairs
    // gives "3/10".
    const std::string amount =
        firmware ? std::to_string(record.bytesAcknowledged) + '/' + std::to_string(record.fileBytes)
                 : std::to_string(record.pairsWritten) + '/' + std::to_string(record.pairsInFile);
    return {record.time.toUTC().toString(Qt::ISODate).toStdString(),
            record.pcsAddress,
            firmware ? "firmware" : "batch",
            record.fileName,
            record.outcome,
            amount,
            Seconds(record.seconds)};
}

} // namespace

// The figures line up on their right.
JournalTable::JournalTable()
    : m_columns({"TIME", "PCS", "JOB", "FILE", "OUTCOME", "BYTES/PAIRS", "SECONDS"},
                {false, false, false, false, false, true, true}) {}

void JournalTable::Measure(const JournalRecord& record) {
    m_columns.Measure(RowOf(record));
}

std::string JournalTable::Header() const {
    return m_columns.Header();
}

std::string JournalTable::Row(const JournalRecord& record) const {
    return m_columns.Line(RowOf(record));
}
