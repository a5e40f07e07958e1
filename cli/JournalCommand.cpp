#include "cli/JournalCommand.h"

#include "journal/JournalFiles.h"
#include "journal/JournalTable.h"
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
    JournalTable table;
    files.Read(
        [&](const JournalEntry& entry) {
            if (MatchesJournalQuery(entry.record, query))
                table.Measure(entry.record);
        },
        sayDamage);
    std::fputs(table.Header().c_str(), out);
    files.Read(
        [&](const JournalEntry& entry) {
            if (MatchesJournalQuery(entry.record, query))
                std::fputs(table.Row(entry.record).c_str(), out);
        },
        [](const DamagedJournalLine&) {});
}

} // namespace

int RunJournalCommand(const JournalCommandOptions& options, std::FILE* out, std::FILE* err) {
    JournalFiles files(options.path);
    const JournalFiles::OnDamage sayDamage = [err](const DamagedJournalLine& damaged) {
        Say(err, DescribeDamage(damaged));
    };
    if (options.json)
        PrintJson(files, sayDamage, options.query, out);
    else
        PrintTable(files, sayDamage, options.query, out);
    const std::vector<std::string> failures = files.Failures();
    for (const std::string& failure : failures)
        Say(err, failure);
    std::fflush(out);
    return failures.empty() ? kExitDone : kExitFailed;
}
