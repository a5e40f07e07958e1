/*
 * Turns journal records into rows of text cells and joins rows into text for pasting. RecordRows
 * and LatestRows both pass their items through PcsFilterMatches and fill the cells in RowOf, so
 * the columns stay alike. Cells keep their raw text until TabSeparated cleans them.
 */
#include "journal/HistoryRows.h"

#include "journal/LatestFirmwareTable.h"

#include <arpa/inet.h>

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For "  10.0 " the first kept index is 2 and the last is 5, so the length is 5 - 2 + 1 = 4.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Tabs and line ends inside a cell would cut it into others once pasted.
std::string Cell(const std::string& text) {
    std::string cell = text;
    for (char& c : cell)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return cell;
}

std::string OutcomeText(const JournalRecord& record) {
    return record.back ? record.outcome + ", " + record.back->text : record.outcome;
}

// The outcome comes in separately because LatestRow may extend it. The order of the cells must
// follow the column order given for HistoryRow.
HistoryRow RowOf(const JournalRecord& record, const std::string& outcome) {
    return {record.time.toUTC().toString(Qt::ISODate).toStdString(),
            record.pcsAddress,
            record.job == JournalJob::Firmware ? "firmware" : "batch",
            record.fileName,
            record.fileSha256,
            outcome,
            record.user,
            record.frontEnd};
}

HistoryRow LatestRow(const LatestFirmware& latest) {
    // Without a delivery the later attempt must be set, as it is read unchecked;
    // JournalLatest::Add sets one of the two on each entry it makes.
    if (!latest.delivered)
        return RowOf(*latest.laterAttempt, OutcomeText(*latest.laterAttempt));
    std::string outcome = OutcomeText(*latest.delivered);
    if (latest.laterAttempt)
        outcome += "; since then " + LaterAttemptText(latest);
    return RowOf(*latest.delivered, outcome);
}

} // namespace

std::vector<HistoryRow> RecordRows(const std::vector<JournalRecord>& records,
                                   std::string_view pcsFilter) {
    std::vector<HistoryRow> rows;
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        if (PcsFilterMatches(record->pcsAddress, pcsFilter))
            rows.push_back(RowOf(*record, OutcomeText(*record)));
    return rows;
}

std::vector<HistoryRow> LatestRows(const std::vector<LatestFirmware>& lines,
                                   std::string_view pcsFilter) {
    std::vector<HistoryRow> rows;
    for (const LatestFirmware& latest : lines)
        if (PcsFilterMatches(latest.pcs, pcsFilter))
            rows.push_back(LatestRow(latest));
    return rows;
}

bool PcsFilterMatches(const std::string& pcs, std::string_view filter) {
    const std::string typed(Trimmed(filter));
    in_addr whole{};
    // inet_pton accepts only a complete dotted quad, so "10.0.0" goes on to the prefix test and
    // matches 10.0.0.7. Blank input is trimmed to an empty prefix, which every address starts
    // with.
    if (::inet_pton(AF_INET, typed.c_str(), &whole) == 1)
        return pcs == typed;
    return pcs.starts_with(typed);
}

std::string TabSeparated(const HistoryRow& headings, const std::vector<HistoryRow>& rows) {
    std::string text;
    const auto addLine = [&text](const HistoryRow& row) {
        // Eight cells give seven tabs and one line end.
        for (std::size_t column = 0; column < row.size(); ++column)
            text += Cell(row[column]) + (column + 1 < row.size() ? '\t' : '\n');
    };
    addLine(headings);
    for (const HistoryRow& row : rows)
        addLine(row);
    return text;
}
