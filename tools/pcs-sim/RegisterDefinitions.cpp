/*
 * Reads register ranges from two notations, a single command line option or the text of a whole
 * file. Both are cut into fields by SplitOn and judged by RangeFromFields, so the same number
 * rules hold for either.
 */
#include "RegisterDefinitions.h"

#include "DecimalText.h"

#include <array>

namespace {

constexpr std::size_t FIELD_COUNT = 3;

std::optional<RegisterRange> RangeFromFields(const std::vector<std::string_view>& fields) {
    if (fields.size() != FIELD_COUNT) {
        return std::nullopt;
    }
    std::array<std::uint16_t, FIELD_COUNT> numbers{};
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        const auto value = ParseDecimal(fields[i], 0xFFFF);
        if (!value) {
            return std::nullopt;
        }
        numbers[i] = static_cast<std::uint16_t>(*value);
    }
    // Equal bounds pass and leave a single permitted value, while 4096:5:4 is refused.
    if (numbers[1] > numbers[2]) {
        return std::nullopt;
    }
    return RegisterRange{numbers[0], numbers[1], numbers[2]};
}

// The fields are views into the text, which must outlive them. With ':' as separator "1::2" gives
// three fields, or two when skipEmpty is set.
std::vector<std::string_view> SplitOn(std::string_view text, std::string_view separators,
                                      bool skipEmpty) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t end = text.find_first_of(separators);
        const std::string_view field = text.substr(0, end);
        if (!field.empty() || !skipEmpty) {
            fields.push_back(field);
        }
        if (end == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(end + 1);
    }
}

} // namespace

// Empty fields are kept, so a stray separator counts: "4096:0:10:" has four fields and is refused.
std::optional<RegisterRange> ParseRegisterOption(std::string_view text) {
    return RangeFromFields(SplitOn(text, ":", false));
}

RegisterFileContents ParseRegisterFile(std::string_view text) {
    RegisterFileContents contents;
    const std::vector<std::string_view> lines = SplitOn(text, "\n", false);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index].substr(0, lines[index].find('#'));
        // The '\r' among the separators lets lines that end in CR LF parse like the others.
        const std::vector<std::string_view> fields = SplitOn(line, " \t\r", true);
        if (fields.empty()) {
            continue;
        }
        const auto range = RangeFromFields(fields);
        if (!range) {
            // Blank and comment lines count too, so the number matches the one an editor shows.
            contents.error = "line " + std::to_string(index + 1) + ": expected ADDR MIN MAX";
            return contents;
        }
        contents.ranges.push_back(*range);
    }
    return contents;
}
