/*
 * Collects fields in a Qt JSON object and prints them as one compact line. The setters return the
 * object itself for chaining, and setting a key again replaces its value.
 */
#include "cli/JsonObject.h"

#include <QJsonDocument>

namespace {

QString Utf8(std::string_view text) {
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

JsonObject& JsonObject::Text(std::string_view key, std::string_view value) {
    m_fields.insert(Utf8(key), Utf8(value));
    return *this;
}

JsonObject& JsonObject::Number(std::string_view key, std::int64_t value) {
    m_fields.insert(Utf8(key), static_cast<qint64>(value));
    return *this;
}

JsonObject& JsonObject::Flag(std::string_view key, bool value) {
    m_fields.insert(Utf8(key), value);
    return *this;
}

std::string JsonObject::Line() const {
    return QJsonDocument(m_fields).toJson(QJsonDocument::Compact).toStdString();
}
