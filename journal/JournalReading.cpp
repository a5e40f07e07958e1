/*
 * Puts a damaged journal line's place and reason into one line.
 */
#include "journal/JournalReading.h"

std::string DescribeDamage(const DamagedJournalLine& damaged) {
    return damaged.file + ':' + std::to_string(damaged.lineNumber) +
           ": damaged record skipped: " + damaged.damage;
}
