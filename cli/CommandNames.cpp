/*
 * Maps command words to commands and back through one table, and finds the closest word for a
 * misspelt one by measuring its edit distance to each entry.
 */
#include "cli/CommandNames.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

struct Word {
    std::string_view text;
    CliCommand command;
};

constexpr std::array<Word, 6> kWords{{{"check", CliCommand::Check},
                                      {"write", CliCommand::Write},
                                      {"update", CliCommand::Update},
                                      {"journal", CliCommand::Journal},
                                      {"scan", CliCommand::Scan},
                                      {"help", CliCommand::Help}}};
// Three edits turn most short words into most others.
constexpr std::size_t kFarthestMeant = 2;

} // namespace

std::optional<CliCommand> CommandNamed(std::string_view word) {
    for (const Word& known : kWords)
        if (known.text == word)
            return known.command;
    return std::nullopt;
}

std::string_view CommandWord(CliCommand command) {
    // Version has no entry in the table, so it falls through to the return below.
    for (const Word& known : kWords)
        if (known.command == command)
            return known.text;
    return "version";
}

std::size_t EditDistance(std::string_view from, std::string_view to) {
    // One row of the distance table at a time.
    std::vector<std::size_t> row(to.size() + 1);
    // Row zero: building the first j characters from an empty text takes j insertions.
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= from.size(); ++i) {
        // Keeps the value up and to the left, which the next assignment overwrites.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t substitution = diagonal + (from[i - 1] == to[j - 1] ? 0 : 1);
            // The cheapest of deleting, inserting and substituting; for "chek" and "check" the
            // final result is 1.
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[to.size()];
}

std::optional<std::string> NearestCommand(std::string_view word) {
    std::optional<std::string> nearest;
    // Starting at 3 with a strict comparison accepts distances up to 2, and on a tie keeps the
    // word listed first.
    std::size_t best = kFarthestMeant + 1;
    for (const Word& known : kWords) {
        const std::size_t distance = EditDistance(word, known.text);
        if (distance < best) {
            best = distance;
            nearest = std::string(known.text);
        }
    }
    return nearest;
}
