/*
 * Reads or sets one key of the [General] section in INI text, keeping the other lines as they
 * were. Both functions split the text into lines, let SectionWalk follow the headers and match
 * keys with ValueIfKey. The text is only viewed while walking; the results are strings of their
 * own.
 */
#include "platform/IniText.h"

#include <vector>

namespace {

constexpr std::string_view kGeneralSection = "[General]";
constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank character exists at this point, so the search from the end cannot fail.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Lines with their line ends, so that joining them gives the text back.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

bool IsSectionHeader(std::string_view line) {
    return Trimmed(line).starts_with('[');
}

// Tracks whether the lines walked so far are in the [General] section.
class SectionWalk {
public:
    void Enter(std::string_view line) {
        if (IsSectionHeader(line))
            m_inGeneral = Trimmed(line) == kGeneralSection;
    }
    bool InGeneral() const { return m_inGeneral; }

private:
    // Lines before the first header count as [General].
    bool m_inGeneral = true;
};

std::optional<std::string_view> ValueIfKey(std::string_view line, std::string_view key) {
    const std::size_t equals = line.find('=');
    // The whole trimmed left side must equal the key, case included, so a line such as ";key=1"
    // does not match.
    if (equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != key)
        return std::nullopt;
    std::string_view value = Trimmed(line.substr(equals + 1));
    // Two characters are required so that a lone quote is not taken for a pair. Blanks inside the
    // quotes survive, as trimming came first.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view key) {
    SectionWalk walk;
    for (const std::string_view line : SplitLines(text)) {
        walk.Enter(line);
        if (walk.InGeneral())
            if (const std::optional<std::string_view> value = ValueIfKey(line, key))
                return std::string(*value);
    }
    return std::nullopt;
}

std::string SetIniValue(std::string_view text, std::string_view key, std::string_view value) {
    const std::string setting = std::string(key) + '=' + std::string(value) + '\n';
    std::string result;
    bool set = false;
    SectionWalk walk;
    for (const std::string_view line : SplitLines(text)) {
        walk.Enter(line);
        if (walk.InGeneral() && ValueIfKey(line, key)) {
            // The setting is written once and further matches are dropped. Setting b to 3 in
            // "[General]", "a=1", "b=2" gives "[General]", "b=3", "a=1", because the header line
            // has already placed it.
            result += set ? "" : setting;
            set = true;
            continue;
        }
        result += line;
        if (!set && Trimmed(line) == kGeneralSection) {
            // A header that ends the text without a line end would otherwise run into the setting.
            result += line.ends_with('\n') ? "" : "\n";
            result += setting;
            set = true;
        }
    }
    // With neither key nor header found, the section goes in front, so that the setting cannot
    // fall into another section; lines that had no header stay in [General].
    if (!set)
        result = std::string(kGeneralSection) + '\n' + setting + result;
    return result;
}
