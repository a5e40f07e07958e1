#include "journal/JournalQuery.h"

#include <QRegularExpression>

namespace {

std::optional<QDateTime> ParseDate(const QString& text) {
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
    text = text.toUpper();
    text[10] = 'T';
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

} // namespace

bool MatchesJournalQuery(const JournalRecord& record, const JournalQuery& query) {
    if (query.since && record.time < *query.since)
        return false;
    return !query.pcs || record.pcsAddress == *query.pcs;
}

std::optional<QDateTime> ParseJournalSince(std::string_view text) {
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (std::optional<QDateTime> date = ParseDate(qtext))
        return date;
    return ParseDateTime(qtext);
}
