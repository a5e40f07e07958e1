/*
 * Walks one JSON object from left to right with a single read position and collects its top-level
 * fields. The object loop reads a key, a colon, a value and a comma in turn; a step that fails
 * returns the fields gathered so far. Strings are unescaped, while nested values are copied out
 * whole and can be parsed by a further call. The text is borrowed, so it must outlive the reader.
 */
#include "FlatJson.h"

#include <cctype>
#include <optional>

namespace {

class FlatJsonReader {
public:
    explicit FlatJsonReader(std::string_view text) : text_(text) {}

    std::map<std::string, std::string> ReadObject() {
        std::map<std::string, std::string> fields;
        if (!Take('{')) {
            return fields;
        }
        while (true) {
            const auto key = ReadString();
            if (!key || !Take(':')) {
                return fields;
            }
            const auto value = ReadValue();
            if (!value) {
                return fields;
            }
            // A repeated key overwrites the earlier value.
            fields[*key] = *value;
            // The closing brace is not looked for: whatever is not a comma ends the object.
            if (!Take(',')) {
                return fields;
            }
        }
    }

private:
    void SkipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }

    bool Take(char expected) {
        // Blanks stay skipped even when the character does not match.
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == expected) {
            ++at_;
            return true;
        }
        return false;
    }

    std::optional<std::string> ReadValue() {
        SkipBlanks();
        if (at_ >= text_.size()) {
            return std::nullopt;
        }
        if (text_[at_] == '"') {
            return ReadString();
        }
        if (text_[at_] == '{' || text_[at_] == '[') {
            return ReadNested();
        }
        // A bare token is kept as written and unchecked, up to a comma, closing brace or blank:
        // 12} gives 12.
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' &&
               !std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
        return std::string(text_.substr(start, at_ - start));
    }

    std::optional<std::string> ReadString() {
        if (!Take('"')) {
            return std::nullopt;
        }
        std::string value;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] != '\\') {
                value += text_[at_++];
            } else if (!ReadEscape(value)) {
                return std::nullopt;
            }
        }
        if (at_ >= text_.size()) {
            return std::nullopt;
        }
        ++at_;
        return value;
    }

    bool ReadEscape(std::string& value) {
        if (at_ + 1 >= text_.size()) {
            return false;
        }
        const char kind = text_[at_ + 1];
        at_ += 2;
        switch (kind) {
        case 'n':
            value += '\n';
            return true;
        case 't':
            value += '\t';
            return true;
        case 'r':
            value += '\r';
            return true;
        case 'b':
            value += '\b';
            return true;
        case 'f':
            value += '\f';
            return true;
        case 'u':
            return ReadUnicodeEscape(value);
        default:
            // A quote, backslash or slash stands for itself, and so does an unknown letter.
            value += kind;
            return true;
        }
    }

    // \u00XX stands for the single byte XX (the simulator escapes raw bytes that way);
    // higher code points become UTF-8.
    bool ReadUnicodeEscape(std::string& value) {
        if (at_ + 4 > text_.size()) {
            return false;
        }
        unsigned codePoint = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char digit = text_[at_ + i];
            if (!std::isxdigit(static_cast<unsigned char>(digit))) {
                return false;
            }
            // Each digit shifts the sum by four bits: 00e9 gives 0, 0, 14 and then 14 * 16 + 9 =
            // 233.
            codePoint = codePoint * 16 +
                        static_cast<unsigned>(std::isdigit(digit) ? digit - '0'
                                                                  : std::tolower(digit) - 'a' + 10);
        }
        at_ += 4;
        AppendCodePoint(value, codePoint);
        return true;
    }

    // Four hex digits reach at most FFFF, so three bytes are enough. For 20AC they are E2, 82 and
    // AC: the top four bits, then twice six bits.
    static void AppendCodePoint(std::string& value, unsigned codePoint) {
        if (codePoint < 0x100) {
            value += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            value += static_cast<char>(0xC0 | (codePoint >> 6));
            value += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            value += static_cast<char>(0xE0 | (codePoint >> 12));
            value += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            value += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }

    std::optional<std::string> ReadNested() {
        const std::size_t start = at_;
        // Braces and brackets share one count: in {"a":[1]} it goes 1, 2, 1, 0, and the copy ends
        // after the last brace.
        int depth = 0;
        bool inString = false;
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (inString) {
                // Skips the character after a backslash, so an escaped quote does not end the
                // string; brackets inside strings are not counted.
                at_ += c == '\\' ? 1 : 0;
                inString = c != '"';
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                ++at_;
                return std::string(text_.substr(start, at_ - start));
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::map<std::string, std::string> ParseFlatJsonObject(std::string_view text) {
    return FlatJsonReader(text).ReadObject();
}
