/*
 * Holds the simulator's man page to the program, reading the page as plain lines from the path in
 * PCS_SIM_MAN_PAGE. DescribedOptions collects the options the page documents, Roff puts those of
 * KnownOptions() into the page's spelling, and the two sets must be equal, so the parser and the
 * page have to change together. The other tests look for section headings and for the project
 * version in the first line.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// A page that cannot be opened gives an empty list, not an error.
std::vector<std::string> ManPageLines() {
    std::ifstream file(PCS_SIM_MAN_PAGE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "--dump-registers" as roff writes it.
std::string Roff(const std::string& option) {
    std::string escaped;
    for (const char c : option) {
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return escaped;
}

// The options the OPTIONS section describes: the first word of each tagged paragraph's tag.
std::set<std::string> DescribedOptions(const std::vector<std::string>& lines) {
    std::set<std::string> described;
    bool inOptions = false;
    // Stopping one line early keeps lines[i + 1] in range, and an empty page gives no pass at all.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with(".SH")) {
            inOptions = lines[i] == ".SH OPTIONS";
        }
        if (!inOptions || lines[i] != ".TP") {
            continue;
        }
        // A tag line such as ".BI \-\-fault name" splits into the macro ".BI" and the word
        // "\-\-fault"; the rest of the line is ignored.
        std::istringstream tag(lines[i + 1]);
        std::string macro;
        std::string word;
        tag >> macro >> word;
        if (macro.starts_with(".B") && word.starts_with("\\-")) {
            described.insert(word);
        }
    }
    return described;
}

TEST(ManPageTest, EveryOptionTheParserKnowsHasItsParagraphAndNoOtherHasOne) {
    const auto lines = ManPageLines();
    ASSERT_FALSE(lines.empty()) << PCS_SIM_MAN_PAGE;
    const std::set<std::string> described = DescribedOptions(lines);
    std::set<std::string> known;
    for (const std::string& option : KnownOptions()) {
        known.insert(Roff(option));
    }
    EXPECT_EQ(described, known);
}

TEST(ManPageTest, HasTheSectionsAUserLooksFor) {
    const auto lines = ManPageLines();
    for (const std::string section :
         {".SH SYNOPSIS", ".SH OPTIONS", ".SH EVENTS", ".SH EXIT STATUS", ".SH EXAMPLES"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), section), lines.end()) << section;
    }
}

TEST(ManPageTest, NamesTheProjectVersion) {
    const auto lines = ManPageLines();
    ASSERT_FALSE(lines.empty());
    // The quotes are part of the search, so a longer version that merely begins with this one does
    // not match.
    EXPECT_NE(lines[0].find(std::string("\"Kestrel ") + KESTREL_VERSION + '"'), std::string::npos)
        << lines[0];
}

} // namespace
