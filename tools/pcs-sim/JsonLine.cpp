/*
 * Collects the fields as text without the outer braces, which are added when the text is asked
 * for, so an object can be read and then extended.
 */
#include "JsonLine.h"

#include <array>
#include <cstdio>

JsonLine& JsonLine::AddText(std::string_view key, std::string_view text) {
    AddKey(key);
    body_ += QuoteJson(text);
    return *this;
}

JsonLine& JsonLine::AddNumber(std::string_view key, std::int64_t number) {
    AddKey(key);
    body_ += std::to_string(number);
    return *this;
}

JsonLine& JsonLine::AddFlag(std::string_view key, bool flag) {
    AddKey(key);
    body_ += flag ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::AddObject(std::string_view key, const JsonLine& object) {
    AddKey(key);
    // The nested text is already JSON and goes in unquoted. It is a copy, so fields added to
    // `object` later do not show here.
    body_ += object.Text();
    return *this;
}

std::string JsonLine::Text() const {
    return '{' + body_ + '}';
}

void JsonLine::AddKey(std::string_view key) {
    if (!body_.empty()) {
        body_ += ',';
    }
    body_ += QuoteJson(key);
    body_ += ':';
}

std::string QuoteJson(std::string_view text) {
    std::string quoted = "\"";
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (byte < 0x20 || byte > 0x7E) {
            std::array<char, 7> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", byte);
            quoted += escape.data();
        } else {
            quoted += character;
        }
    }
    return quoted + '"';
}
