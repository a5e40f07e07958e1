/*
 * Prints the journal in one of three forms, each fed record by record through callbacks from
 * JournalFiles. The JSON and table forms filter records as they are read, while the latest form
 * gathers first and filters at the end. Damage is reported during reading, and file failures are
 * collected afterwards to decide the exit status.
 */
#include "cli/JournalCommand.h"

#include "journal/JournalFiles.h"
#include "journal/JournalLatest.h"
#include "journal/JournalTable.h"
#include "journal/LatestFirmwareLine.h"
#include "journal/LatestFirmwareTable.h"
#include "res/ExitStatus.h"

namespace {

void Say(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "kestrel-cli: %s\n", line.c_str());
}

// Each matching line as it is read: nothing is held.
void PrintJson(JournalFiles& files, const JournalFiles::OnDamage& sayDamage,
               const JournalQuery& query, std::FILE* out) {
    files.Read(
        [&](const JournalEntry& entry) {
            if (MatchesJournalQuery(entry.record, query))
                std::fprintf(out, "%s\n", entry.line.c_str());
        },
        sayDamage);
}

// One reading for the columns' widths, another for the rows.
void PrintTable(JournalFiles& files, const JournalFiles::OnDamage& sayDamage,
                const JournalQuery& query, std::FILE* out) {
    // Shared by both readings: the first only measures, so the header and rows can then be printed
    // with the final widths.
    JournalTable table;
    files.Read(
        [&](const JournalEntry& entry) {
            if (MatchesJournalQuery(entry.record, query))
                table.Measure(entry.record);
        },
        sayDamage);
    std::fputs(table.Header().c_str(), out);
    // The same query must be used as in the first reading, or rows could be wider than measured.
    // The empty damage callback keeps each damaged line from being named twice.
    files.Read(
        [&](const JournalEntry& entry) {
            if (MatchesJournalQuery(entry.record, query))
                std::fputs(table.Row(entry.record).c_str(), out);
        },
        [](const DamagedJournalLine&) {});
}

// Two records a PCS at most are held, however long the record.
void PrintLatest(JournalFiles& files, const JournalFiles::OnDamage& sayDamage,
                 const JournalCommandOptions& options, std::FILE* out) {
    JournalLatest latest;
    // Every record is added, whether it matches or not; the query is applied when the lines are
    // built.
    files.Read([&](const JournalEntry& entry) { latest.Add(entry.record); }, sayDamage);
    const std::vector<LatestFirmware> lines = latest.Lines(options.query);
    if (!options.json) {
        std::fputs(LatestFirmwareTable(lines).c_str(), out);
        return;
    }
    for (const LatestFirmware& line : lines)
        std::fprintf(out, "%s\n", FormatLatestFirmwareLine(line).c_str());
}

} // namespace

int RunJournalCommand(const JournalCommandOptions& options, std::FILE* out, std::FILE* err) {
    JournalFiles files(options.path);
    const JournalFiles::OnDamage sayDamage = [err](const DamagedJournalLine& damaged) {
        Say(err, DescribeDamage(damaged));
    };
    // Tested before json, because the latest form has its own JSON output.
    if (options.latest)
        PrintLatest(files, sayDamage, options, out);
    else if (options.json)
        PrintJson(files, sayDamage, options.query, out);
    else
        PrintTable(files, sayDamage, options.query, out);
    // Asked for only after the printing, since the files are read there. Damaged lines alone do
    // not change the exit status.
    const std::vector<std::string> failures = files.Failures();
    for (const std::string& failure : failures)
        Say(err, failure);
    std::fflush(out);
    return failures.empty() ? kExitDone : kExitFailed;
}
