#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builds one JSON object, field by field, in the order the fields are added.
class JsonLine {
public:
    JsonLine& AddText(std::string_view key, std::string_view text);
    JsonLine& AddNumber(std::string_view key, std::int64_t number);
    JsonLine& AddFlag(std::string_view key, bool flag);
    JsonLine& AddObject(std::string_view key, const JsonLine& object);
    std::string Text() const;

private:
    void AddKey(std::string_view key);

    std::string body_;
};

// Every byte outside printable ASCII is escaped on its own, so the line stays valid JSON
// whatever bytes a peer sent.
std::string QuoteJson(std::string_view text);
