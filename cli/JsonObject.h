// One JSON object on one line, built field by field in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class JsonObject {
public:
    // Text that is not valid UTF-8 has its stray bytes replaced, so the line stays JSON.
    JsonObject& Text(std::string_view key, std::string_view value);
    JsonObject& Number(std::string_view key, std::int64_t value);
    JsonObject& Flag(std::string_view key, bool value);

    std::string Line() const { return "{" + m_fields + "}"; }

private:
    void Key(std::string_view key);

    std::string m_fields;
};

// The text as a JSON string, quotes included.
std::string JsonString(std::string_view text);
