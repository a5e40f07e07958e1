/*
 * Tests records against a query and parses the values a query is made of. Unset filters let a
 * record pass, and those set must all agree. The parsers return null on bad text and otherwise the
 * form that the matching compares: UTC times and lower-case digits.
 */
#include "journal/JournalQuery.h"

#include <QRegularExpression>
#include <cctype>

namespace {

std::optional<QDateTime> ParseDate(const QString& text) {
    // The pattern fixes the shape and fromString checks the calendar: 2024-02-30 passes the first
    // and fails the second.
    static const QRegularExpression kDate(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (!kDate.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// RFC 3339 wants the offset; a time without one would silently mean this PC's zone.
std::optional<QDateTime> ParseDateTime(QString text) {
    static const QRegularExpression kDateTime(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}[Tt ]\d{2}:\d{2}:\d{2}(\.\d{1,9})?([Zz]|[+-]\d{2}:\d{2})$)"));
    if (!kDateTime.match(text).hasMatch())
        return std::nullopt;
    // A lower-case t or z and a space as separator are brought to one form before Qt reads them.
    // "2024-05-01 08:30:00+02:00" gets its T at index 10 and becomes 06:30 UTC.
    text = text.toUpper();
    text[10] = 'T';
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

} // namespace

bool MatchesJournalQuery(const JournalRecord& record, const JournalQuery& query) {
    // A record made exactly at the given moment still matches.
    if (query.since && record.time < *query.since)
        return false;
    if (query.pcs && record.pcsAddress != *query.pcs)
        return false;
    if (query.sha256Prefix && !record.fileSha256.starts_with(*query.sha256Prefix))
        return false;
    return !query.fileName || record.fileName == *query.fileName;
}

std::optional<QDateTime> ParseJournalSince(std::string_view text) {
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (std::optional<QDateTime> date = ParseDate(qtext))
        return date;
    return ParseDateTime(qtext);
}

std::optional<std::string> ParseSha256Prefix(std::string_view text) {
    if (text.size() < kShortestSha256Prefix || text.size() > 64)
        return std::nullopt;
    std::string prefix;
    for (const char c : text) {
        // The cast matters because a negative char is undefined input for these functions.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return prefix;
}
