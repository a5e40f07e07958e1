// One event as a JSON object, built field by field and written compact on one line.
#pragma once

#include <QJsonObject>
#include <cstdint>
#include <string>
#include <string_view>

class JsonObject {
public:
    // Text that is not valid UTF-8 has its stray bytes replaced, so the line stays JSON.
    JsonObject& Text(std::string_view key, std::string_view value);
    JsonObject& Number(std::string_view key, std::int64_t value);
    JsonObject& Flag(std::string_view key, bool value);

    const QJsonObject& Fields() const { return m_fields; }
    std::string Line() const;

private:
    QJsonObject m_fields;
};
