#include "journal/JournalReading.h"

#include "journal/JournalLine.h"

void ReadJournalText(std::string_view text, const std::string& file, JournalReading& reading) {
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        ParsedJournalLine parsed = ParseJournalLine(line);
        if (parsed.record)
            reading.entries.push_back({std::move(*parsed.record), std::string(line)});
        else
            reading.damaged.push_back({file, lineNumber, std::move(parsed.damage)});
    }
}

std::string DescribeDamage(const DamagedJournalLine& damaged) {
    return damaged.file + ':' + std::to_string(damaged.lineNumber) +
           ": damaged record skipped: " + damaged.damage;
}
