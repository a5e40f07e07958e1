#include "cli/JournalCommand.h"

#include "cli/ExitStatus.h"
#include "journal/JournalFiles.h"
#include "journal/JournalTable.h"

namespace {

void Say(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "kestrel-cli: %s\n", line.c_str());
}

void PrintJson(const std::vector<const JournalEntry*>& entries, std::FILE* out) {
    for (const JournalEntry* entry : entries)
        std::fprintf(out, "%s\n", entry->line.c_str());
}

void PrintTable(const std::vector<const JournalEntry*>& entries, std::FILE* out) {
    std::vector<JournalRecord> records;
    for (const JournalEntry* entry : entries)
        records.push_back(entry->record);
    std::fputs(FormatJournalTable(records).c_str(), out);
}

} // namespace

int RunJournalCommand(const JournalCommandOptions& options, std::FILE* out, std::FILE* err) {
    const JournalFilesReading read = ReadJournalFiles(options.path);
    for (const DamagedJournalLine& damaged : read.reading.damaged)
        Say(err, DescribeDamage(damaged));
    for (const std::string& failure : read.failures)
        Say(err, failure);
    std::vector<const JournalEntry*> matching;
    for (const JournalEntry& entry : read.reading.entries)
        if (MatchesJournalQuery(entry.record, options.query))
            matching.push_back(&entry);
    if (options.json)
        PrintJson(matching, out);
    else
        PrintTable(matching, out);
    std::fflush(out);
    return read.failures.empty() ? kExitDone : kExitFailed;
}
